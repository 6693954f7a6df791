/*
 * Passes sound requests on to the player held in one static reference, looked up anew at each
 * call. The sound-effect calls drop an empty name before that lookup.
 */
#include "game/fx/global_audio_player.h"

#include "engine/core/runtime.h"
#include "game/fx/audio_player.h"

namespace game {

eng::Ref<AudioPlayer> GlobalAudioPlayer::audioPlayer;

namespace {
// The constant exists for its initializer, which registers the hook during static initialization.
// The hook clears the static reference, which would otherwise outlive a runtime reset.
[[maybe_unused]] const bool g_reset = [] {
    eng::Runtime::addResetHook([] { GlobalAudioPlayer::audioPlayer.reset(); });
    return true;
}();
}  // namespace

void GlobalAudioPlayer::PlaySFX(const std::string& sfxName) {
    if (sfxName.empty()) return;
    if (AudioPlayer* p = audioPlayer.get()) p->playSFX(sfxName);
}

void GlobalAudioPlayer::PlaySFXAtPosition(const std::string& sfxName, const eng::Vec3& position) {
    if (sfxName.empty()) return;
    if (AudioPlayer* p = audioPlayer.get()) p->playSFXAtPosition(sfxName, position);
}

void GlobalAudioPlayer::PlaySFXAtPosition(const std::string& sfxName, const eng::Vec3& position,
                                          eng::SceneObject* parent) {
    if (sfxName.empty()) return;
    if (AudioPlayer* p = audioPlayer.get()) p->playSFXAtPosition(sfxName, position, parent);
}

void GlobalAudioPlayer::PlayMusic(const std::string& musicName) {
    if (AudioPlayer* p = audioPlayer.get()) p->playMusic(musicName);
}

}  // namespace game
