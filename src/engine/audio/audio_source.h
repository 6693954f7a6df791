#pragma once
// A component that plays clips, at its object's position when spatialBlend > 0.
//
// play() restarts the source's own clip; playOneShot() adds a voice that
// overlaps freely (Stop ends both). Sound runs in real time: the time scale
// does not slow or pause it. Disabling the component or its object stops it;
// enabling it plays the clip again when playOnAwake is set.
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace eng {

enum class AudioRolloffMode { Logarithmic, Linear };

class AudioSource : public Component {
    COMPONENT(AudioSource)
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1;           // 0..1
    float pitch = 1;            // playback speed
    bool loop = false;
    float spatialBlend = 0;     // 0 = plain (2D), 1 = fully positional
    float minDistance = 1;      // full volume within this distance
    float maxDistance = 500;    // attenuation stops here
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    float panStereo = 0;        // -1 left .. +1 right, for the plain part
    std::string outputBus;      // mixer bus ("" = the master bus)
    bool playOnAwake = true;
    bool mute = false;

    void play();
    void playOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);
    void stop();
    void pause();
    void unPause();
    // Any voice of this source (own clip or one-shot) playing and not paused.
    bool isPlaying() const;
    // Seconds into the source's own clip (0 when it does not play).
    float time() const;

    // Creates an object at `position` that plays the clip once, positionally,
    // and removes itself when the clip has ended.
    static AudioSource* playClipAtPoint(const std::shared_ptr<AudioClip>& clip, const Vec3& position, float volume = 1);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioMixer;
    uint32_t mainVoice_ = 0;
    bool destroyWhenDone_ = false;
};

}  // namespace eng

ENUM_NAMES(eng::AudioRolloffMode, {eng::AudioRolloffMode::Logarithmic, "Logarithmic"},
           {eng::AudioRolloffMode::Linear, "Linear"})
