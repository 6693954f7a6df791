/*
 * Passes the static volume and pause controls to the current mixer, and adds or removes listeners
 * as they are enabled and disabled. Without a mixer the getters report full volume and not paused,
 * and the setters do nothing.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_mixer.h"

namespace eng {

void AudioListener::describe(ClassInfo<AudioListener>&) {}
REGISTER_COMPONENT(AudioListener)

float AudioListener::volume() {
    auto* m = AudioMixer::current();
    return m ? m->masterVolume : 1.f;
}

void AudioListener::setVolume(float v) {
    if (auto* m = AudioMixer::current()) m->masterVolume = v < 0 ? 0 : v > 1 ? 1 : v;
}

bool AudioListener::pause() {
    auto* m = AudioMixer::current();
    return m && m->paused;
}

void AudioListener::setPause(bool p) {
    auto* m = AudioMixer::current();
    // An unchanged value returns early, so the device gets no repeated pause calls.
    if (!m || m->paused == p) return;
    m->paused = p;
    // Voices paused by their source stay paused; the rest follow the listener.
    m->applyListenerPause();
}

void AudioListener::OnEnable() {
    if (auto* m = AudioMixer::current()) m->addListener(this);
}

void AudioListener::OnDisable() {
    Runtime* rt = Runtime::current();
    if (auto* m = rt ? rt->findService<AudioMixer>() : nullptr) m->removeListener(this);
}

}  // namespace eng
