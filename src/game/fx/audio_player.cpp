/*
 * Plays sounds by name. Awake turns the loaded table into a name index and fills the pool of idle
 * sources, so it has to run before an effect can be found. Unplaced effects use the source on the
 * player's own object. A placed one borrows a pooled source, which WaitForSoundFinish gives back
 * after the clip's length, or gets a new source if it loops. Music searches the table directly and
 * hands its new object to the caller. Volumes are multiplied in when a sound starts.
 */
#include "game/fx/audio_player.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "game/core/game_settings.h"
#include "game/options/game_options.h"
#include "game/fx/global_audio_player.h"

namespace game {

void AudioPlayer::describe(eng::ClassInfo<AudioPlayer>& c) {
    // One broken sound is left out with an error line; the rest of the table
    // (and so the player) still loads.
    c.field(
         "AudioList",
         [](AudioPlayer& p, const eng::Json& j, eng::LoadContext& ctx, std::string& err) {
             if (!j.is_array()) return err = std::string("expected an array, got ") + eng::jsonTypeName(j), false;
             p.AudioList.clear();
             p.AudioList.reserve(j.size());
             for (size_t i = 0; i < j.size(); ++i) {
                 // A fresh item per entry, so values read before an error are dropped with it and
                 // don't reach the next sound.
                 AudioItem item;
                 std::string itemErr;
                 if (eng::readValue(item, j[i], ctx, itemErr)) {
                     p.AudioList.push_back(std::move(item));
                     continue;
                 }
                 // Looked up in the raw JSON because the item may have failed before its name was
                 // read; the type checks let a malformed entry still be reported.
                 const eng::Json* name = j[i].is_object() && j[i].contains("name") ? &j[i]["name"] : nullptr;
                 eng::Log::error("AudioPlayer: AudioList[" + std::to_string(i) + "]" +
                                 (name && name->is_string() ? " \"" + name->get<std::string>() + "\"" : std::string()) +
                                 ": " + itemErr + "; that sound is left out");
             }
             return true;
         },
         [](const AudioPlayer& p, eng::Digest& d) { eng::digestValue(d, p.AudioList); })
        .field("musicVolume", &AudioPlayer::musicVolume)
        .field("sfxVolume", &AudioPlayer::sfxVolume)
        .operation("playSFX", &AudioPlayer::playSFX)
        .operation("playMusic", &AudioPlayer::playMusic)
        .routine("WaitForSoundFinish", &AudioPlayer::WaitForSoundFinish);
}
REGISTER_COMPONENT(AudioPlayer)

void AudioPlayer::Awake() {
    const std::string owner = "AudioPlayer on \"" + gameObject()->name() + "\": ";
    AudioDictionary.clear();
    AudioDictionary.reserve(AudioList.size());
    for (size_t i = 0; i < AudioList.size(); ++i) {
        const AudioItem& item = AudioList[i];
        if (item.clip.empty()) eng::Log::error(owner + "sound \"" + item.name + "\" has no clip; it plays nothing");
        // emplace leaves an existing key alone, so for two sounds of one name the index keeps the
        // lower position.
        if (!AudioDictionary.emplace(item.name, i).second)
            eng::Log::error(owner + "sound name \"" + item.name + "\" is used twice; the first one is kept");
    }

    audioSources.clear();
    audioSources.reserve(PoolSize);
    for (int i = 0; i < PoolSize; ++i) audioSources.push_back(makePooledSource());

    // The latest player to wake takes this shared slot.
    GlobalAudioPlayer::audioPlayer = this;
    source = getComponent<eng::AudioSource>();
    if (!source) eng::Log::error(owner + "no AudioSource on the object; unplaced effects are not played");

    // A settings record replaces the volumes held so far; without one they stay.
    if (auto settings = GameSettings::Load()) {
        musicVolume = settings->MusicVolume;
        sfxVolume = settings->SFXVolume;
    }
}

eng::Ref<eng::AudioSource> AudioPlayer::makePooledSource() {
    auto* obj = eng::SceneObject::create("AudioSource" + std::to_string(nextPoolIndex_++));
    auto* s = obj->addComponent<eng::AudioSource>();
    s->playOnAwake = false;
    return eng::Ref<eng::AudioSource>(s);
}

// The next idle pooled source. A source whose object was destroyed with its
// last parent is replaced, so the pool keeps its size.
eng::AudioSource* AudioPlayer::takeIdleSource() {
    if (audioSources.empty()) return nullptr;
    eng::Ref<eng::AudioSource> s = audioSources.front();
    // Taken from the front while finished sources return at the back, so the pool is used in turn.
    audioSources.erase(audioSources.begin());
    if (!s) s = makePooledSource();
    return s.get();
}

AudioItem* AudioPlayer::findItem(const std::string& name) {
    auto it = AudioDictionary.find(name);
    // The bound check covers an AudioList that has become shorter since Awake built the index.
    if (it == AudioDictionary.end() || it->second >= AudioList.size()) return nullptr;
    return &AudioList[it->second];
}

void AudioPlayer::playSFX(const std::string& name) {
    AudioItem* item = findItem(name);
    if (!item) {
        eng::Log::info("no sfx found with name: " + name);
        return;
    }
    if (item->clip.empty() || !source) return;
    // The upper bound is exclusive: three clips give index 0, 1 or 2. The emptiness test has to
    // come first, as an empty list has no valid index.
    const auto& clip = item->clip[static_cast<size_t>(eng::Random::range(0, static_cast<int>(item->clip.size())))];
    if (clip) source->playOneShot(clip, sfxVolume * item->volume);
}

void AudioPlayer::playSFXAtPosition(const std::string& name, const eng::Vec3& worldPosition) {
    eng::Transform* root = transform().root();
    playSFXAtPosition(name, worldPosition, root ? root->gameObject() : gameObject());
}

void AudioPlayer::playSFXAtPosition(const std::string& name, const eng::Vec3& worldPosition,
                                    eng::SceneObject* parent) {
    if (audioSources.empty()) return;  // every pooled source is busy: dropped
    AudioItem* item = findItem(name);
    if (!item) {
        eng::Log::info("no sfx found with name: " + name);
        return;
    }
    const float now = eng::Time::time();
    // With MinTimeBetweenCall = 0.5 and a play at 10.0, a call at 10.3 is dropped and one at 10.6
    // plays. playedOnce_ is needed because lastTimePlayed starts at 0, which would otherwise mute
    // a first call at 0.3.
    if (item->playedOnce_ && now - item->lastTimePlayed < item->MinTimeBetweenCall) return;
    if (item->clip.empty()) return;
    item->playedOnce_ = true;
    item->lastTimePlayed = now;
    const auto& clip = item->clip[static_cast<size_t>(eng::Random::range(0, static_cast<int>(item->clip.size())))];

    eng::AudioSource* s = nullptr;
    // A loop has no end to wait for and would not give a pooled source back, so it gets its own.
    if (item->loop) {
        auto* obj = eng::SceneObject::create("AudioSourceLoop");
        s = obj->addComponent<eng::AudioSource>();
        s->playOnAwake = false;
    } else {
        s = takeIdleSource();
    }
    if (!s) return;
    auto& t = s->transform();
    // The parent is set before the world position, so the position assigned next holds wherever
    // the parent stands.
    t.setParent(parent && !parent->isDestroyed() ? &parent->transform() : nullptr, true);
    t.setPosition(worldPosition);
    s->clip = clip;
    s->spatialBlend = 1.0f;
    s->minDistance = PositionalMinDistance;
    s->volume = item->volume * sfxVolume;
    if (source) s->outputBus = source->outputBus;
    s->loop = item->loop;
    s->play();
    // This routine refills the pool: a borrowed source that skipped it would be lost to later
    // effects.
    if (!item->loop) startRoutine(WaitForSoundFinish(s), "WaitForSoundFinish");
}

eng::Routine AudioPlayer::WaitForSoundFinish(eng::AudioSource* audioSource) {
    // A Ref, unlike the raw pointer, shows after the wait whether the source was destroyed
    // meanwhile.
    eng::Ref<eng::AudioSource> s(audioSource);
    const float length = audioSource && audioSource->clip ? audioSource->clip->length : 0.0f;
    co_await eng::WaitForSeconds(length);
    if (s) {
        s->stop();
        audioSources.push_back(s);
    } else {
        // Destroyed with the object it was attached to: a fresh one takes its place.
        audioSources.push_back(makePooledSource());
    }
}

eng::SceneObject* AudioPlayer::playMusic(const std::string& name) {
    auto* obj = eng::SceneObject::create("Music");
    auto* s = obj->addComponent<eng::AudioSource>();
    s->playOnAwake = false;
    // Music has a bus of its own, so the music volume of the options reaches it while it plays.
    s->outputBus = GameOptions::MusicBus;
    bool found = false;
    for (const AudioItem& item : AudioList) {
        if (item.name != name) continue;
        found = true;
        if (item.clip.empty() || !item.clip.front()) continue;
        s->clip = item.clip.front();
        s->loop = true;
        s->volume = item.volume * musicVolume;
        s->play();
    }
    if (!found) eng::Log::error("AudioPlayer: no music found with name: " + name);
    return obj;
}

}  // namespace game
