#pragma once
// Marks where in a weapon a thrown or fired projectile leaves from.
#include "engine/core/component.h"

namespace game {

class ProjectileSpawnPos : public eng::Component {
    COMPONENT(ProjectileSpawnPos)
};

}  // namespace game
