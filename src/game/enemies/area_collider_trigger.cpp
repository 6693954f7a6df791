#include "game/enemies/area_collider_trigger.h"

#include "engine/physics/collider.h"

namespace game {

void AreaColliderTrigger::describe(eng::ClassInfo<AreaColliderTrigger>& c) {
    c.field("EnemyWaveSystem", &AreaColliderTrigger::EnemyWaveSystem);
}
REGISTER_COMPONENT(AreaColliderTrigger)

void AreaColliderTrigger::OnTriggerEnter(eng::Collider* other) {
    eng::SceneObject* o = other ? other->gameObject() : nullptr;
    if (!o || !o->compareTag("Player") || fired_) return;
    fired_ = true;
    if (game::EnemyWaveSystem* ws = EnemyWaveSystem.get()) ws->StartNewWave();
    eng::SceneObject::destroy(gameObject());
}

}  // namespace game
