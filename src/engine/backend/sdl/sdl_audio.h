#pragma once
// The real sound output on SDL2_mixer. The engine's mixer decides what plays
// and how loud; this device turns its voices into mixer channels: sound
// effects as chunks (cached per clip file) on free channels, music clips as
// the one streamed music track. Gains and pans from the mixer's listener
// model are applied each frame. Pitch changes are not supported by
// SDL2_mixer and are ignored.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_device.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng::sdl {

class SdlAudioDevice : public AudioDevice {
public:
    SdlAudioDevice();
    ~SdlAudioDevice() override;

    // Opens the audio output (SDL audio subsystem and the mixer); false with
    // err when no output exists. The device stays silent but usable then.
    bool open(std::string& err, int channels = 32);
    void close();
    bool isOpen() const { return open_; }

    void start(const VoiceStart& v) override;
    void update(uint32_t id, const VoiceMix& mix) override;
    void setPaused(uint32_t id, bool paused) override;
    void stop(uint32_t id) override;

    // How many voices are on channels (or the music track) right now.
    int playingCount() const;
    size_t cachedChunks() const { return chunks_.size(); }

private:
    struct Voice {
        int channel = -1;  // -1: the music track
        Mix_Chunk* offsetChunk = nullptr;  // a view into a cached chunk when started part-way
    };
    Mix_Chunk* chunkFor(const AudioClip& clip);
    void applyMix(int channel, const VoiceMix& mix);
    void release(uint32_t id);

    bool open_ = false;
    bool ownsAudioSubsystem_ = false;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::unordered_map<std::string, bool> failed_;
    std::unordered_map<uint32_t, Voice> voices_;
    std::vector<uint32_t> channelVoice_;  // voice id on each channel, 0 when free
    Mix_Music* music_ = nullptr;
    uint32_t musicVoice_ = 0;
    bool warnedFull_ = false;
};

} // namespace eng::sdl
