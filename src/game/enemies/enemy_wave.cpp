/*
 * Decides whether a wave is beaten purely from its four lists, so a unit holds the wave open until
 * RemoveEnemyFromWave takes it out of each list that names it.
 */
#include "game/enemies/enemy_wave.h"

#include <algorithm>

#include "game/core/record_registration.h"

namespace game {

void EnemyWave::describe(eng::ClassInfo<EnemyWave>& c) {
    c.field("WaveName", &EnemyWave::WaveName)
        .field("AreaCollider", &EnemyWave::AreaCollider)
        .field("BossList", &EnemyWave::BossList)
        .field("EnemyList", &EnemyWave::EnemyList)
        .field("spawnMaxCount", &EnemyWave::spawnMaxCount)
        .field("EnemySpawnList", &EnemyWave::EnemySpawnList)
        .field("EnemySpawnedList", &EnemyWave::EnemySpawnedList);
}
REGISTER_GAME_RECORD(EnemyWave)

bool EnemyWave::waveComplete() const {
    return EnemyList.empty() && BossList.empty() && EnemySpawnList.empty() && EnemySpawnedList.empty();
}

void EnemyWave::RemoveEnemyFromWave(eng::SceneObject* g) {
    // Removes the first match only. A null g matches an entry whose object is gone, which lets a
    // caller discard one such entry per list.
    auto drop = [g](ObjectList& list) {
        auto it = std::find_if(list.begin(), list.end(), [g](const eng::Ref<eng::SceneObject>& e) { return e.get() == g; });
        if (it != list.end()) list.erase(it);
    };
    drop(EnemyList);
    drop(EnemySpawnList);
    drop(EnemySpawnedList);
    drop(BossList);
}

}  // namespace game
