/*
 * Stores what the mixer sends to the device in two lists: a history of started sounds and the
 * voices still live. Starting adds to both, while mix changes, pauses and stops touch only the
 * live list. The static queries go through the current runtime's mixer and cope with another
 * device being installed.
 */
#include "engine/audio/headless_audio.h"

#include <algorithm>

#include "engine/audio/audio_mixer.h"
#include "engine/core/runtime.h"

namespace eng {

HeadlessAudio* HeadlessAudio::current() {
    auto* m = AudioMixer::current();
    return m ? dynamic_cast<HeadlessAudio*>(&m->device()) : nullptr;
}

const std::vector<PlayedSound>& HeadlessAudio::played() {
    // Gives callers a valid empty list to refer to when no headless device is current.
    static const std::vector<PlayedSound> none;
    auto* h = current();
    return h ? h->log_ : none;
}

int HeadlessAudio::count(const std::string& clip) {
    const auto& p = played();
    return static_cast<int>(std::count_if(p.begin(), p.end(), [&](const PlayedSound& s) { return s.clip == clip; }));
}

void HeadlessAudio::clear() {
    if (auto* h = current()) h->log_.clear();
}

const HeadlessAudio::Live* HeadlessAudio::find(uint32_t id) const {
    for (auto& l : live_)
        if (l.id == id) return &l;
    return nullptr;
}

void HeadlessAudio::start(const VoiceStart& v) {
    // At 20000 entries the oldest 10000 are erased, leaving 10001 after this start; dropping half
    // at once keeps the costly shift rare.
    if (log_.size() >= MaxRecords) log_.erase(log_.begin(), log_.begin() + static_cast<long>(MaxRecords / 2));
    PlayedSound s;
    s.clip = v.clip ? v.clip->name : std::string();
    s.source = v.sourceName;
    s.kind = v.clip ? v.clip->kind : AudioKind::Sfx;
    s.volume = v.volume;
    s.gain = v.mix.gain;
    s.pan = v.mix.pan;
    s.pitch = v.mix.pitch;
    s.spatialBlend = v.spatialBlend;
    s.position = v.position;
    s.oneShot = v.oneShot;
    s.loop = v.loop;
    s.bus = v.bus;
    if (auto* rt = Runtime::current()) {
        s.frame = rt->frameCount();
        s.time = rt->time();
    }
    log_.push_back(std::move(s));
    live_.push_back({v.id, v.clip ? v.clip->name : std::string(), v.mix, v.paused});
}

void HeadlessAudio::update(uint32_t id, const VoiceMix& mix) {
    for (auto& l : live_)
        if (l.id == id) l.mix = mix;
}

void HeadlessAudio::setPaused(uint32_t id, bool paused) {
    for (auto& l : live_)
        if (l.id == id) l.paused = paused;
}

void HeadlessAudio::stop(uint32_t id) {
    // The history keeps its entry, and an unknown id changes nothing.
    std::erase_if(live_, [id](const Live& l) { return l.id == id; });
}

}  // namespace eng
