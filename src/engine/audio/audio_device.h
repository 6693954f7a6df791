#pragma once
// What plays sound. The mixer (AudioMixer) decides what is heard and how
// loud; a device only turns voices into samples. The SDL backend provides
// the real one; HeadlessAudio records what would be heard.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/math.h"

namespace eng {

// How a voice sounds this frame, computed by the mixer from the source, its
// bus, the master volume and the listener.
struct VoiceMix {
    float gain = 1;   // 0..1, everything multiplied in
    float pan = 0;    // -1 left .. +1 right
    float pitch = 1;

    // Balance law for two speakers: the centre plays both sides at full
    // gain, full left plays only the left one.
    float leftGain() const { return gain * (pan > 0 ? 1 - pan : 1); }
    float rightGain() const { return gain * (pan < 0 ? 1 + pan : 1); }
};

struct VoiceStart {
    uint32_t id = 0;
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    bool oneShot = false;
    float startTime = 0;   // seconds into the clip
    bool paused = false;   // starts held (its source or the listener is paused); not heard until resumed
    VoiceMix mix;
    // Description of the request (recorders, debugging).
    float volume = 1;      // source volume × one-shot scale, before attenuation
    float spatialBlend = 0;
    Vec3 position{0, 0, 0};
    std::string bus;
    std::string sourceName;  // the scene object that plays it
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void start(const VoiceStart& v) = 0;
    // Called every frame for every voice that plays.
    virtual void update(uint32_t id, const VoiceMix& mix) = 0;
    virtual void setPaused(uint32_t id, bool paused) = 0;
    // The voice ended (its clip ran out) or was stopped.
    virtual void stop(uint32_t id) = 0;
    // After the frame's updates.
    virtual void endFrame() {}
};

}  // namespace eng
