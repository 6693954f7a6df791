#include "engine/ui/canvas_group.h"

#include <algorithm>

#include "engine/core/scene_object.h"

namespace eng {

void CanvasGroup::describe(ClassInfo<CanvasGroup>& c) {
    c.field("alpha", &CanvasGroup::alpha_)
        .field("interactable", &CanvasGroup::interactable_)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts_)
        .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups_);
}
REGISTER_COMPONENT(CanvasGroup)

void CanvasGroup::setAlpha(float a) { alpha_ = std::clamp(a, 0.f, 1.f); }

void CanvasGroup::apply(const SceneObject* obj, State& state) {
    for (const auto& c : obj->components()) {
        auto* g = dynamic_cast<const CanvasGroup*>(c.get());
        if (!g || g->isDestroyed() || !g->enabled()) continue;
        if (g->ignoreParentGroups_) state = State{};
        // Alpha read from data is not clamped on load; clamp where it is used.
        state.alpha *= std::clamp(g->alpha_, 0.f, 1.f);
        state.interactable = state.interactable && g->interactable_;
        state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts_;
    }
}

CanvasGroup::State CanvasGroup::stateAt(const SceneObject* obj) {
    // Walk up to the first group that ignores its parents, then fold downwards.
    const SceneObject* chain[64];
    int n = 0;
    for (const SceneObject* o = obj; o && n < 64; o = o->parent()) {
        chain[n++] = o;
        bool stop = false;
        for (const auto& c : o->components())
            if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && !g->isDestroyed() && g->enabled() &&
                                                                     g->ignoreParentGroups_)
                stop = true;
        if (stop) break;
    }
    State s;
    while (n > 0) apply(chain[--n], s);
    return s;
}

}  // namespace eng
