/*
 * Hands the sound name, the object's position and the object itself as parent to GlobalAudioPlayer
 * once, at start.
 */
#include "game/fx/play_sfx_on_start.h"

#include "engine/core/scene_object.h"
#include "game/fx/global_audio_player.h"

namespace game {

void PlaySFXOnStart::describe(eng::ClassInfo<PlaySFXOnStart>& c) { c.field("sfx", &PlaySFXOnStart::sfx); }
REGISTER_COMPONENT(PlaySFXOnStart)

void PlaySFXOnStart::Start() { GlobalAudioPlayer::PlaySFXAtPosition(sfx, transform().position(), gameObject()); }

}  // namespace game
