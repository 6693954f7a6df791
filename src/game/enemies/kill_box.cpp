#include "game/enemies/kill_box.h"

#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "game/core/ui_manager_base.h"
#include "game/enemies/enemy_actions.h"
#include "game/enemies/enemy_manager.h"

namespace game {

void KillBox::describe(eng::ClassInfo<KillBox>& c) {
    c.field("RestartOnPlayerKill", &KillBox::RestartOnPlayerKill)
        .field("RestartOnEnemyKill", &KillBox::RestartOnEnemyKill)
        .routine("RestartLevel", &KillBox::RestartLevel);
}
REGISTER_COMPONENT(KillBox)

void KillBox::OnTriggerEnter(eng::Collider* other) {
    eng::SceneObject* o = other ? other->gameObject() : nullptr;
    if (!o) return;
    if ((RestartOnPlayerKill && o->compareTag("Player")) || (RestartOnEnemyKill && o->compareTag("Enemy")))
        startRoutine(RestartLevel(), "RestartLevel");
    // An enemy that falls out is beaten: it leaves the registry and its wave
    // as a defeated one does, or its wave would wait for it for ever.
    if (auto* unit = o->getComponent<EnemyActions>(); unit && !unit->isDead) {
        unit->isDead = true;
        EnemyManager::RemoveEnemyFromList(o);
        unit->DestroyUnit();
    }
    eng::SceneObject::destroy(o);
}

eng::Routine KillBox::RestartLevel() {
    if (UIManagerBase* ui = UIManagerBase::findActive()) {
        ui->FadeOut(RestartFade, 0);
        co_await eng::WaitForSeconds(RestartFade);
    }
    if (eng::Runtime* rt = eng::Runtime::current()) rt->loadScene(rt->activeSceneName());
}

}  // namespace game
