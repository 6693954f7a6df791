/*
 * Tracks each playing sound as a voice and decides when it ends, leaving the device to render it.
 * play adds a voice and starts it on the device; update then runs in the Render phase, advances
 * each voice that is not held, sends the device a new mix from mixOf, and removes voices that have
 * run out. Time is counted here and not read back from the device, which lets voices move to
 * another device midway. Voices read their AudioSource on every update, so a source must have its
 * voices stopped before it goes away.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_listener.h"
#include "engine/audio/headless_audio.h"
#include "engine/core/finite_check.h"
#include "engine/core/log.h"
#include "engine/core/phase_order.h"
#include "engine/core/scene_object.h"

namespace eng {
namespace {
// Settings are public fields; one that is not a number plays as the fallback.
float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

AudioMixer::AudioMixer(Runtime& rt) : rt_(rt), device_(std::make_unique<HeadlessAudio>()) {
    voices_.reserve(64);
    handler_ = rt_.addPhaseHandler(Phase::Render, [this] { update(); }, phase_order::AudioMixer);
}

AudioMixer::~AudioMixer() {
    // The handler captures this, so it must not outlive the mixer.
    rt_.removePhaseHandler(handler_);
    for (auto& v : voices_) device_->stop(v.id);
}

AudioMixer* AudioMixer::current() {
    Runtime* rt = Runtime::current();
    return rt ? &rt->service<AudioMixer>() : nullptr;
}

void AudioMixer::setDevice(std::unique_ptr<AudioDevice> device) {
    if (!device) device = std::make_unique<HeadlessAudio>();
    for (auto& v : voices_) device_->stop(v.id);
    device_ = std::move(device);
    // Voices carry on on the new device from where they are.
    for (auto& v : voices_) {
        VoiceStart s;
        s.id = v.id;
        s.clip = v.clip;
        s.loop = !v.oneShot && v.source->loop;
        s.oneShot = v.oneShot;
        s.startTime = v.time;
        s.paused = v.paused || paused;
        s.mix = mixOf(v);
        s.volume = std::clamp(v.source->volume, 0.f, 1.f) * v.volumeScale;
        s.spatialBlend = v.source->spatialBlend;
        s.position = v.source->transform().position();
        s.bus = v.source->outputBus;
        s.sourceName = v.source->name();
        device_->start(s);
    }
}

void AudioMixer::setBusVolume(const std::string& bus, float volume) {
    if (!checkFinite(volume, [&] { return "AudioMixer: bus \"" + bus + "\""; }, "volume", "it stays")) return;
    volume = std::clamp(volume, 0.f, 1.f);
    for (auto& [name, v] : buses_)
        if (name == bus) {
            v = volume;
            return;
        }
    buses_.emplace_back(bus, volume);
}

float AudioMixer::busVolume(const std::string& bus) const {
    for (auto& [name, v] : buses_)
        if (name == bus) return v;
    return 1;
}

// Listeners stand in the order they were added; when the front one is removed, the next takes
// over.
AudioListener* AudioMixer::listener() const { return listeners_.empty() ? nullptr : listeners_.front(); }

void AudioMixer::addListener(AudioListener* l) {
    if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) return;
    listeners_.push_back(l);
    if (listeners_.size() > 1 && !warnedListeners_) {
        warnedListeners_ = true;
        Log::info("There are " + std::to_string(listeners_.size()) +
                  " audio listeners in the scene; the first one enabled is used");
    }
}

void AudioMixer::removeListener(AudioListener* l) { std::erase(listeners_, l); }

// With minD 1 and maxD 10, Linear gives 1 - 4.5 / 9 = 0.5 at distance 5.5; the inverse mode gives
// 0.5 at distance 2 and stays at 0.1 from distance 10 on.
float AudioMixer::attenuation(float d, float minD, float maxD, AudioRolloffMode mode) {
    if (minD < 1e-4f) minD = 1e-4f;
    if (d <= minD) return 1;
    if (mode == AudioRolloffMode::Linear) {
        if (maxD <= minD) return 0;
        return std::clamp(1 - (d - minD) / (maxD - minD), 0.f, 1.f);
    }
    // Inverse distance from minDistance; beyond maxDistance it stays put.
    return minD / std::min(d, std::max(maxD, minD));
}

AudioMixer::Spatial AudioMixer::spatialize(const Vec3& source, const Vec3& listenerPos, const Quat& listenerRot,
                                           float spatialBlend, float minD, float maxD, AudioRolloffMode mode,
                                           float panStereo) {
    float blend = std::clamp(spatialBlend, 0.f, 1.f);
    Vec3 d = source - listenerPos;
    float dist = glm::length(d);
    float pan3d = 0;
    if (dist > 1e-5f) {
        // Turns the offset into the listener's own axes, so pan follows the way it faces: a local
        // offset of (3, 0, 4) has length 5 and pans 3 / 5 = 0.6 to the right. At almost no
        // distance there is no direction to use, and the 3D pan stays centred.
        Vec3 local = glm::inverse(listenerRot) * d;
        pan3d = std::clamp(local.x / dist, -1.f, 1.f);
    }
    Spatial s;
    // Blend runs from no attenuation to the full amount: an attenuation of 0.2 at blend 0.5 gives
    // 1 - 0.8 * 0.5 = 0.6.
    s.attenuation = 1 + (attenuation(dist, minD, maxD, mode) - 1) * blend;
    s.pan = std::clamp(std::clamp(panStereo, -1.f, 1.f) * (1 - blend) + pan3d * blend, -1.f, 1.f);
    return s;
}

VoiceMix AudioMixer::mixOf(const Voice& v) const {
    const AudioSource& s = *v.source;
    VoiceMix m;
    m.pitch = finiteOr(s.pitch, 1.f);
    // Mute only zeroes the gain; update keeps advancing the voice, so unmuting picks it up further
    // along.
    float volume = s.mute ? 0.f : std::clamp(finiteOr(s.volume, 0.f), 0.f, 1.f) * std::max(0.f, v.volumeScale);
    Spatial sp;
    sp.pan = std::clamp(finiteOr(s.panStereo, 0.f), -1.f, 1.f);
    if (s.spatialBlend > 0) {
        Vec3 pos = s.transform().position();
        if (AudioListener* l = listener()) {
            sp = spatialize(pos, l->transform().position(), l->transform().rotation(), s.spatialBlend, s.minDistance,
                            s.maxDistance, s.rolloffMode, finiteOr(s.panStereo, 0.f));
        } else {
            sp.pan *= 1 - std::clamp(s.spatialBlend, 0.f, 1.f);
        }
    }
    // NaN would pass straight through the clamp, so finiteOr has to come first.
    m.gain = std::clamp(finiteOr(volume * sp.attenuation * busVolume(s.outputBus) * masterVolume, 0.f), 0.f, 1.f);
    m.pan = finiteOr(sp.pan, 0.f);
    return m;
}

uint32_t AudioMixer::play(AudioSource* source, const std::shared_ptr<AudioClip>& clip, bool oneShot, float scale) {
    if (!source || !clip) return 0;
    if (source->spatialBlend > 0 && listeners_.empty() && !warnedNoListener_) {
        warnedNoListener_ = true;
        Log::info("There are no audio listeners in the scene; positional sounds play unattenuated");
    }
    Voice v;
    v.id = nextId_++;
    // 0 stands for no voice, both as the result of a refused play and in mainVoice_, so the
    // counter skips it when it wraps.
    if (nextId_ == 0) nextId_ = 1;
    v.source = source;
    v.clip = clip;
    v.volumeScale = scale;
    v.oneShot = oneShot;
    voices_.push_back(v);

    VoiceStart s;
    s.id = v.id;
    s.clip = clip;
    s.loop = !oneShot && source->loop;
    s.oneShot = oneShot;
    s.mix = mixOf(v);
    s.volume = std::clamp(source->volume, 0.f, 1.f) * scale;
    s.spatialBlend = source->spatialBlend;
    s.position = source->transform().position();
    s.bus = source->outputBus;
    s.sourceName = source->name();
    s.paused = paused;
    device_->start(s);
    return v.id;
}

void AudioMixer::endVoice(size_t i) {
    Voice& v = voices_[i];
    device_->stop(v.id);
    // A one-shot that ends must not clear the id of the source's main voice.
    if (v.source->mainVoice_ == v.id) v.source->mainVoice_ = 0;
    // Later voices move down one place, so a caller's loop must not advance i afterwards, and v no
    // longer refers to the ended voice.
    voices_.erase(voices_.begin() + static_cast<long>(i));
}

void AudioMixer::stopAll(AudioSource* source) {
    for (size_t i = 0; i < voices_.size();) {
        if (voices_[i].source == source)
            endVoice(i);
        else
            ++i;
    }
    source->mainVoice_ = 0;
}

void AudioMixer::stopVoice(uint32_t id) {
    for (size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].id == id) {
            endVoice(i);
            return;
        }
}

void AudioMixer::setPaused(AudioSource* source, bool p) {
    for (auto& v : voices_) {
        if (v.source != source || v.paused == p) continue;
        v.paused = p;
        // While the listener is paused the device already holds the voice, so only the flag
        // changes; applyListenerPause sends the combined state later.
        if (!paused) device_->setPaused(v.id, p);
    }
}

void AudioMixer::applyListenerPause() {
    for (auto& v : voices_) device_->setPaused(v.id, v.paused || paused);
}

// The listener's pause does not count, so a source still reports playing while all sound is held.
bool AudioMixer::isPlaying(const AudioSource* source) const {
    for (auto& v : voices_)
        if (v.source == source && !v.paused) return true;
    return false;
}

float AudioMixer::voiceTime(uint32_t id) const {
    for (auto& v : voices_)
        if (v.id == id) return v.time;
    return 0;
}

void AudioMixer::update() {
    float dt = rt_.unscaledDeltaTime();
    ended_.clear();
    for (size_t i = 0; i < voices_.size();) {
        Voice& v = voices_[i];
        bool held = v.paused || paused;
        // A voice still marked fresh skips the advance, as dt covers time from before it was
        // started.
        if (!held && !v.fresh) {
            v.time += dt * std::fabs(finiteOr(v.source->pitch, 1.f));
            float len = v.clip->length;
            if (v.time >= len) {
                // The len test keeps fmod from dividing by 0, so an empty clip ends even when
                // looping. Otherwise the overshoot is kept: a time of 2.3 in a 2 second clip
                // becomes 0.3.
                if (!v.oneShot && v.source->loop && len > 0) {
                    v.time = std::fmod(v.time, len);
                } else {
                    if (v.source->destroyWhenDone_) ended_.push_back(v.source);
                    endVoice(i);
                    continue;
                }
            }
        }
        v.fresh = false;
        device_->update(v.id, mixOf(v));
        ++i;
    }
    // Destruction waits until the walk over voices_ is finished, and a source that has another
    // unpaused voice is left alone.
    for (AudioSource* s : ended_)
        if (!isPlaying(s) && s->gameObject() && !s->gameObject()->markedForDestroy()) SceneObject::destroy(s->gameObject());
    device_->endFrame();
}

}  // namespace eng
