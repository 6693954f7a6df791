#pragma once
// The device without speakers: records every voice that starts and keeps
// the live voices with their latest mix, so tests and the headless game can
// see what would be heard.
//
//   EXPECT_EQ(HeadlessAudio::count("Drop"), 1);
//   const auto& s = HeadlessAudio::played().back();   // clip, volume, position...
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"

namespace eng {

struct PlayedSound {
    std::string clip;
    std::string source;       // name of the playing scene object
    AudioKind kind = AudioKind::Sfx;
    float volume = 1;         // source volume × one-shot scale
    float gain = 1;           // with attenuation, bus and master volume
    float pan = 0;
    float pitch = 1;
    float spatialBlend = 0;
    Vec3 position{0, 0, 0};
    bool oneShot = false;
    bool loop = false;
    std::string bus;
    uint64_t frame = 0;
    float time = 0;           // game time when it started
};

class HeadlessAudio : public AudioDevice {
public:
    // The current runtime's device when it is a HeadlessAudio, else nullptr.
    static HeadlessAudio* current();
    // Everything started since the runtime began (or the last clear), oldest first.
    static const std::vector<PlayedSound>& played();
    static int count(const std::string& clip);
    static void clear();

    struct Live {
        uint32_t id;
        std::string clip;
        VoiceMix mix;
        bool paused;
    };
    const std::vector<Live>& live() const { return live_; }
    const Live* find(uint32_t id) const;
    const std::vector<PlayedSound>& log() const { return log_; }

    void start(const VoiceStart& v) override;
    void update(uint32_t id, const VoiceMix& mix) override;
    void setPaused(uint32_t id, bool paused) override;
    void stop(uint32_t id) override;

    // The record keeps at most this many entries; the oldest half goes first.
    static constexpr size_t MaxRecords = 20000;

private:
    std::vector<PlayedSound> log_;
    std::vector<Live> live_;
};

}  // namespace eng
