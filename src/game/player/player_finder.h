#pragma once
// The fighters a pickup watches: every object tagged "Player", gathered when
// the pickup starts. A fighter spawned after that (the spawn point may run
// later than the pickup) is found by looking again, at most once a second,
// while none of the gathered ones is alive.
#include <vector>

#include "engine/core/scene_object.h"

namespace game {

void gatherPlayers(std::vector<eng::Ref<eng::SceneObject>>& players);
void refreshPlayers(std::vector<eng::Ref<eng::SceneObject>>& players, float& nextLook);

}  // namespace game
