/*
 * Registers PlayerName and exposes its _name string as a field.
 */
#include "game/core/player_name.h"

namespace game {

void PlayerName::describe(eng::ClassInfo<PlayerName>& c) { c.field("_name", &PlayerName::_name); }
REGISTER_COMPONENT(PlayerName)

}  // namespace game
