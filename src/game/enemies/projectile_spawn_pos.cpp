/*
 * Registers a component that describes no fields, operations or routines.
 */
#include "game/enemies/projectile_spawn_pos.h"

namespace game {

void ProjectileSpawnPos::describe(eng::ClassInfo<ProjectileSpawnPos>&) {}
REGISTER_COMPONENT(ProjectileSpawnPos)

}  // namespace game
