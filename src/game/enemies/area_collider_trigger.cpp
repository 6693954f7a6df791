#include "game/enemies/area_collider_trigger.h"

#include "engine/physics/collider.h"

namespace game {

void AreaColliderTrigger::describe(eng::ClassInfo<AreaColliderTrigger>& c) {
    c.field("EnemyWaveSystem", &AreaColliderTrigger::EnemyWaveSystem);
}
REGISTER_COMPONENT(AreaColliderTrigger)

void AreaColliderTrigger::Start() {
    const auto* area = getComponent<eng::BoxCollider>();
    const eng::SceneObject* player = eng::SceneObject::findWithTag("Player");
    if (!area || !player || fired_) return;
    // The level runs toward -x: at or past the area's near side is in it or beyond.
    if (player->transform().position().x <= area->bounds().max().x) fire();
}

void AreaColliderTrigger::OnTriggerEnter(eng::Collider* other) {
    eng::SceneObject* o = other ? other->gameObject() : nullptr;
    if (!o || !o->compareTag("Player") || fired_) return;
    fire();
}

void AreaColliderTrigger::fire() {
    fired_ = true;
    if (game::EnemyWaveSystem* ws = EnemyWaveSystem.get()) ws->StartNewWave();
    eng::SceneObject::destroy(gameObject());
}

}  // namespace game
