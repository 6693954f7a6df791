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
        .operation("Play", &AudioSource::Play)
        .operation("Stop", &AudioSource::Stop)
        .operation("Pause", &AudioSource::Pause)
        .operation("UnPause", &AudioSource::UnPause);
}
REGISTER_COMPONENT(AudioSource)

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::info("AudioSource on \"" + (gameObject() ? gameObject()->name() : std::string()) +
                  "\": cannot play while disabled");
        return;
    }
    if (!clip) return;
    auto* m = AudioMixer::current();
    if (!m) return;
    if (mainVoice_) m->stopVoice(mainVoice_);
    mainVoice_ = m->play(this, clip, false, 1);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) {
        Log::error("AudioSource on \"" + (gameObject() ? gameObject()->name() : std::string()) +
                   "\": PlayOneShot was called without a clip");
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::info("AudioSource on \"" + (gameObject() ? gameObject()->name() : std::string()) +
                  "\": cannot play while disabled");
        return;
    }
    if (auto* m = AudioMixer::current()) m->play(this, oneShot, true, volumeScale);
}

void AudioSource::Stop() {
    if (auto* m = existingMixer()) m->stopAll(this);
    mainVoice_ = 0;
}

void AudioSource::Pause() {
    if (auto* m = existingMixer()) m->setPaused(this, true);
}

void AudioSource::UnPause() {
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

AudioSource* AudioSource::PlayClipAtPoint(const std::shared_ptr<AudioClip>& c, const Vec3& position, float volume) {
    if (!c) {
        Log::error("AudioSource.PlayClipAtPoint was called without a clip");
        return nullptr;
    }
    auto* obj = SceneObject::create("One shot audio");
    obj->transform().setPosition(position);
    auto* s = obj->addComponent<AudioSource>();
    s->clip = c;
    s->spatialBlend = 1;
    s->volume = volume;
    s->destroyWhenDone_ = true;
    s->Play();
    return s;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace eng
