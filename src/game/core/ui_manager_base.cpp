/*
 * Finds the screen manager for the loaded scenes, walking the live roots in order and passing over
 * a manager that has already started to leave.
 */
#include "game/core/ui_manager_base.h"

#include "game/core/scene_search.h"

namespace game {

UIManagerBase* UIManagerBase::findActive() {
    eng::Runtime* rt = eng::Runtime::current();
    if (!rt) return nullptr;
    for (auto* root : rt->roots()) {
        if (!root->activeInHierarchy() || root->isDestroyed() || root->markedForDestroy()) continue;
        for (auto* c : root->getComponentsInChildren<UIManagerBase>(false))
            if (c->isActiveAndEnabled() && !c->Leaving()) return c;
    }
    return nullptr;
}

}  // namespace game
