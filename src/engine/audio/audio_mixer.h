#pragma once
// The per-runtime mixer: tracks the voices of every audio source, ends them
// when their clip has played out (real time × pitch), and computes each
// voice's gain and pan from its source, bus, the master volume and the
// listener. Sends the result to the AudioDevice every frame (Phase::Render).
// A voice starts advancing in the frame after the one it was started in, so
// a clip of 0.5 s started in frame N ends in frame N + 30 at 60 frames/s.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"

namespace eng {

class AudioListener;

class AudioMixer : public Service {
public:
    explicit AudioMixer(Runtime& rt);
    ~AudioMixer() override;

    // The current runtime's mixer (created on first use); nullptr without a runtime.
    static AudioMixer* current();

    // The device; HeadlessAudio until a backend installs its own.
    void setDevice(std::unique_ptr<AudioDevice> device);
    AudioDevice& device() { return *device_; }

    // Master volume and listener pause (AudioListener's statics).
    float masterVolume = 1;
    bool paused = false;
    void setBusVolume(const std::string& bus, float volume);
    float busVolume(const std::string& bus) const;

    int voiceCount() const { return static_cast<int>(voices_.size()); }
    AudioListener* listener() const;

    // Distance attenuation and pan of a point for a listener placement.
    struct Spatial {
        float attenuation = 1;
        float pan = 0;
    };
    static Spatial spatialize(const Vec3& source, const Vec3& listenerPosition, const Quat& listenerRotation,
                              float spatialBlend, float minDistance, float maxDistance, AudioRolloffMode mode,
                              float panStereo);
    // Distance attenuation alone (1 within minDistance).
    static float attenuation(float distance, float minDistance, float maxDistance, AudioRolloffMode mode);

    // Used by AudioSource and AudioListener.
    uint32_t play(AudioSource* source, const std::shared_ptr<AudioClip>& clip, bool oneShot, float volumeScale);
    void stopAll(AudioSource* source);
    void stopVoice(uint32_t id);
    void setPaused(AudioSource* source, bool paused);
    bool isPlaying(const AudioSource* source) const;
    float voiceTime(uint32_t id) const;
    void applyListenerPause();
    void addListener(AudioListener* l);
    void removeListener(AudioListener* l);

    void update();

private:
    struct Voice {
        uint32_t id;
        AudioSource* source;
        std::shared_ptr<AudioClip> clip;
        float time = 0;
        float volumeScale = 1;
        bool oneShot = false;
        bool paused = false;
        bool fresh = true;  // started this frame: begins advancing next frame
    };
    VoiceMix mixOf(const Voice& v) const;
    void endVoice(size_t index);

    Runtime& rt_;
    int handler_ = 0;
    std::unique_ptr<AudioDevice> device_;
    std::vector<Voice> voices_;
    std::vector<AudioListener*> listeners_;
    std::vector<AudioSource*> ended_;  // sources to remove once their last voice ended
    std::vector<std::pair<std::string, float>> buses_;
    uint32_t nextId_ = 1;
    bool warnedNoListener_ = false;
    bool warnedListeners_ = false;
};

}  // namespace eng
