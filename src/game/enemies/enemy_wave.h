#pragma once
// One wave of a level: its area (the camera keeps to it while the wave is
// fought), its regular enemies and bosses (activated when the wave starts),
// and a pool of reinforcements brought in once the regular enemies are gone.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"

namespace game {

struct EnemyWave {
    using ObjectList = std::vector<eng::Ref<eng::SceneObject>>;

    std::string WaveName = "Wave";
    eng::Ref<eng::BoxCollider> AreaCollider;
    ObjectList BossList;
    ObjectList EnemyList;
    int32_t spawnMaxCount = 2;
    ObjectList EnemySpawnList;
    ObjectList EnemySpawnedList;

    bool IsEnemyListEmpty() const { return EnemyList.empty(); }
    // All four lists are empty.
    bool waveComplete() const;
    void RemoveEnemyFromWave(eng::SceneObject* g);

    static void describe(eng::ClassInfo<EnemyWave>& c);
};

}  // namespace game
