#pragma once
// Searches of the loaded scenes for the one component of a kind.
#include "engine/core/runtime.h"

namespace game {

// The first component of type T that is enabled on an active object, or null.
template <class T>
T* findActiveComponent() {
    eng::Runtime* rt = eng::Runtime::current();
    if (!rt) return nullptr;
    for (auto* root : rt->roots()) {
        if (!root->activeInHierarchy() || root->isDestroyed() || root->markedForDestroy()) continue;
        for (auto* c : root->getComponentsInChildren<T>(false))
            if (c->isActiveAndEnabled()) return c;
    }
    return nullptr;
}

}  // namespace game
