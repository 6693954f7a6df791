#pragma once
// The registry of the enemies alive in the level. It hands out the attack
// tactics (the first few registered enemies engage, the rest keep a medium
// distance), swaps roles when a waiting enemy is hit, and switches every
// enemy's AI off when the player dies. Enemies register at creation and
// leave at death; the lists are class-wide and are emptied only by those
// removals, by PlayerHasDied and by the runtime's reset.
#include <cstdint>
#include <vector>

#include "engine/core/scene_object.h"
#include "game/enemies/enemy_types.h"

namespace game {

class EnemyManager {
public:
    EnemyManager() = delete;

    // Every registered enemy, in registration order.
    static std::vector<eng::Ref<eng::SceneObject>> enemyList;
    // The entries of enemyList that still exist and are active, as last rebuilt.
    static std::vector<eng::Ref<eng::SceneObject>> activeEnemies;

    // The attacker limit when the level sets none.
    static constexpr int32_t DefaultMaxAttackers = 3;

    static void RemoveEnemyFromList(eng::SceneObject* g);
    static void getActiveEnemies();
    static void SetEnemyTactics();
    static void setAgressive(eng::SceneObject* enemy);
    static void ForceEnemyTactic(ENEMYTACTIC tactic);
    static void DisableAllEnemyAIs();
    static void PlayerHasDied();

private:
    static int32_t MaxEnemyAttacking();
};

}  // namespace game
