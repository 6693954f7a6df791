#include "game/enemies/auto_attack.h"

#include "engine/core/runtime.h"
#include "game/core/damage_object.h"
#include "game/enemies/enemy_ai.h"

namespace game {

void AutoAttack::describe(eng::ClassInfo<AutoAttack>&) {}
REGISTER_COMPONENT(AutoAttack)

void AutoAttack::Update() {
    eng::Runtime* rt = eng::Runtime::current();
    if (!rt) return;
    const DamageObject d(Damage, gameObject());
    for (EnemyAI* ai : rt->findObjectsOfType<EnemyAI>())
        if (ai && !ai->isDead) ai->Hit(d);
}

}  // namespace game
