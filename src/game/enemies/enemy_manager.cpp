/*
 * Deals out roles from two shared lists. Methods that address the whole group first rebuild
 * activeEnemies from enemyList, then reach each unit's EnemyAI through aiOf, which gives null for
 * a missing object or component. setAgressive is the exception: it works on activeEnemies as last
 * rebuilt, so it skips entries that have gone since.
 */
#include "game/enemies/enemy_manager.h"

#include "engine/core/runtime.h"
#include "game/enemies/enemy_ai.h"
#include "game/enemies/enemy_wave_system.h"

namespace game {

std::vector<eng::Ref<eng::SceneObject>> EnemyManager::enemyList;
std::vector<eng::Ref<eng::SceneObject>> EnemyManager::activeEnemies;

namespace {
// The flag exists only for its initializer, which registers the hook during static initialization.
// Both lists are static and would otherwise carry entries over a runtime reset.
[[maybe_unused]] const bool g_reset = [] {
    eng::Runtime::addResetHook([] {
        EnemyManager::enemyList.clear();
        EnemyManager::activeEnemies.clear();
    });
    return true;
}();

EnemyAI* aiOf(eng::SceneObject* o) { return o ? o->getComponent<EnemyAI>() : nullptr; }
}  // namespace

void EnemyManager::RemoveEnemyFromList(eng::SceneObject* g) {
    for (auto it = enemyList.begin(); it != enemyList.end(); ++it) {
        if (it->get() == g) {
            enemyList.erase(it);
            break;
        }
    }
    // Entries whose objects are gone are dropped too, so the list does not
    // grow over a long run of levels.
    std::erase_if(enemyList, [](const eng::Ref<eng::SceneObject>& e) { return !e.get(); });
    // Dealing again at once fills the gap: with a limit of 3 and five active enemies, removing the
    // first makes the former fourth engage.
    SetEnemyTactics();
}

void EnemyManager::getActiveEnemies() {
    activeEnemies.clear();
    for (const auto& e : enemyList) {
        eng::SceneObject* o = e.get();
        if (o && !o->markedForDestroy() && o->activeInHierarchy()) activeEnemies.push_back(e);
    }
}

int32_t EnemyManager::MaxEnemyAttacking() {
    if (const EnemyWaveSystem* waves = EnemyWaveSystem::findActive()) return waves->MaxAttackers;
    return DefaultMaxAttackers;
}

void EnemyManager::SetEnemyTactics() {
    getActiveEnemies();
    const int32_t attackers = MaxEnemyAttacking();
    for (size_t i = 0; i < activeEnemies.size(); ++i) {
        if (EnemyAI* ai = aiOf(activeEnemies[i].get()))
            ai->enemyTactic = static_cast<int32_t>(i) < attackers ? ENEMYTACTIC::ENGAGE : ENEMYTACTIC::KEEPMEDIUMDISTANCE;
    }
}

void EnemyManager::setAgressive(eng::SceneObject* enemy) {
    if (EnemyAI* ai = aiOf(enemy)) ai->enemyTactic = ENEMYTACTIC::ENGAGE;
    // One step back is enough to make room, so the loop ends at the first other live entry, even
    // if that one was already waiting.
    for (const auto& e : activeEnemies) {
        eng::SceneObject* o = e.get();
        if (!o || o == enemy) continue;
        if (EnemyAI* other = aiOf(o)) other->enemyTactic = ENEMYTACTIC::KEEPMEDIUMDISTANCE;
        break;
    }
}

void EnemyManager::ForceEnemyTactic(ENEMYTACTIC tactic) {
    getActiveEnemies();
    for (const auto& e : activeEnemies)
        if (EnemyAI* ai = aiOf(e.get())) ai->enemyTactic = tactic;
}

void EnemyManager::DisableAllEnemyAIs() {
    getActiveEnemies();
    for (const auto& e : activeEnemies)
        if (EnemyAI* ai = aiOf(e.get())) ai->enableAI = false;
}

void EnemyManager::PlayerHasDied() {
    // This must come before the clear, because it finds the enemies through enemyList.
    DisableAllEnemyAIs();
    enemyList.clear();
}

}  // namespace game
