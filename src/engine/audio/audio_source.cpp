/*
 * Turns calls on the component into voices of the current runtime's mixer. Starting a sound goes
 * through AudioMixer::current(), which creates the mixer on first use, while stopping, pausing and
 * querying only look for one that exists. The source remembers just the voice id of its own clip;
 * overlapping one-shots are known to the mixer alone, by source pointer. Disabling and destroying
 * both stop everything, so ended components leave no voices behind.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace eng {
namespace {
// The mixer when one exists (stopping never creates one).
AudioMixer* existingMixer() {
    Runtime* rt = Runtime::current();
    return rt ? rt->findService<AudioMixer>() : nullptr;
}
}  // namespace

void AudioSource::describe(ClassInfo<AudioSource>& c) {
    c.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .field("rolloffMode", &AudioSource::rolloffMode)
        .field("panStereo", &AudioSource::panStereo)
        .field("outputBus", &AudioSource::outputBus)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("mute", &AudioSource::mute)
        .operation("Play", &AudioSource::play)
        .operation("Stop", &AudioSource::stop)
        .operation("Pause", &AudioSource::pause)
        .operation("UnPause", &AudioSource::unPause);
}
REGISTER_COMPONENT(AudioSource)

void AudioSource::play() {
    if (!isActiveAndEnabled()) {
        Log::info("AudioSource on \"" + (gameObject() ? gameObject()->name() : std::string()) +
                  "\": cannot play while disabled");
        return;
    }
    if (!clip) return;
    auto* m = AudioMixer::current();
    if (!m) return;
    // Only the previous run of the own clip is cut, so one-shots keep sounding. Zero means no own
    // voice, which works because the mixer's ids start at 1.
    if (mainVoice_) m->stopVoice(mainVoice_);
    mainVoice_ = m->play(this, clip, false, 1);
}

void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) {
        Log::error("AudioSource on \"" + (gameObject() ? gameObject()->name() : std::string()) +
                   "\": playOneShot was called without a clip");
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::info("AudioSource on \"" + (gameObject() ? gameObject()->name() : std::string()) +
                  "\": cannot play while disabled");
        return;
    }
    // The returned id is dropped on purpose of overlap: a one-shot never replaces mainVoice_ and
    // does not affect time().
    if (auto* m = AudioMixer::current()) m->play(this, oneShot, true, volumeScale);
}

void AudioSource::stop() {
    if (auto* m = existingMixer()) m->stopAll(this);
    // stopAll has ended the own voice too, so its id must not be used again by time() or play().
    mainVoice_ = 0;
}

void AudioSource::pause() {
    if (auto* m = existingMixer()) m->setPaused(this, true);
}

void AudioSource::unPause() {
    if (auto* m = existingMixer()) m->setPaused(this, false);
}

bool AudioSource::isPlaying() const {
    auto* m = existingMixer();
    return m && m->isPlaying(this);
}

float AudioSource::time() const {
    auto* m = existingMixer();
    return m && mainVoice_ ? m->voiceTime(mainVoice_) : 0.f;
}

AudioSource* AudioSource::playClipAtPoint(const std::shared_ptr<AudioClip>& c, const Vec3& position, float volume) {
    if (!c) {
        Log::error("AudioSource.playClipAtPoint was called without a clip");
        return nullptr;
    }
    auto* obj = SceneObject::create("One shot audio");
    obj->transform().setPosition(position);
    // The new component has no clip yet, so an OnEnable running at this point starts nothing; the
    // voice begins only after the fields below are set.
    auto* s = obj->addComponent<AudioSource>();
    s->clip = c;
    s->spatialBlend = 1;
    s->volume = volume;
    s->destroyWhenDone_ = true;
    s->play();
    return s;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) play();
}

void AudioSource::OnDisable() { stop(); }

void AudioSource::OnDestroy() { stop(); }

}  // namespace eng
