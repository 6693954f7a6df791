/*
 * Hits every enemy not marked dead once per frame, leaving out the bosses of the active wave
 * system when spareBosses is set.
 */
#include "game/enemies/auto_attack.h"

#include "engine/core/runtime.h"
#include "game/core/damage_object.h"
#include "game/enemies/enemy_ai.h"
#include "game/enemies/enemy_wave_system.h"

namespace game {

void AutoAttack::describe(eng::ClassInfo<AutoAttack>& c) { c.field("spareBosses", &AutoAttack::spareBosses); }

namespace {
// Matches by object identity against the boss lists of all waves, not just the current one.
// Without an active wave system nothing counts as a boss.
bool isBoss(const eng::SceneObject* o) {
    const EnemyWaveSystem* ws = EnemyWaveSystem::findActive();
    if (!ws) return false;
    for (const EnemyWave& wave : ws->EnemyWaves)
        for (const auto& b : wave.BossList)
            if (b.get() == o) return true;
    return false;
}
}  // namespace
REGISTER_COMPONENT(AutoAttack)

void AutoAttack::Update() {
    eng::Runtime* rt = eng::Runtime::current();
    if (!rt) return;
    const DamageObject d(Damage, gameObject());
    for (EnemyAI* ai : rt->findObjectsOfType<EnemyAI>())
        if (ai && !ai->isDead && !(spareBosses && isBoss(ai->gameObject()))) ai->Hit(d);
}

}  // namespace game
