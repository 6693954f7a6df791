/*
 * Combines the opacity and input switches of the groups on an object and its ancestors. stateAt
 * collects the rectangles that carry groups from the object upwards, then folds them from the top
 * down with apply, which can also continue from a state the caller already has. Each group enters
 * itself in its rectangle's list on Awake and leaves it on OnDestroy.
 */
#include "engine/ui/canvas_group.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/finite_check.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace eng {

void CanvasGroup::describe(ClassInfo<CanvasGroup>& c) {
    c.field("alpha", &CanvasGroup::alpha_)
        .field("interactable", &CanvasGroup::interactable_)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts_)
        .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups_);
}
REGISTER_COMPONENT(CanvasGroup)

void CanvasGroup::setAlpha(float a) {
    if (!checkFinite(a, *this, "CanvasGroup", "alpha", "the alpha stays")) return;
    alpha_ = std::clamp(a, 0.f, 1.f);
}

void CanvasGroup::Awake() {
    rect_ = RectTransform::of(gameObject());
    rect_->groups_.push_back(this);
}

void CanvasGroup::OnDestroy() {
    if (rect_) std::erase(rect_->groups_, this);
}

void CanvasGroup::apply(const RectTransform* rect, State& state) {
    if (!rect) return;
    for (const CanvasGroup* g : rect->groups()) {
        if (g->isDestroyed() || !g->enabled()) continue;
        // Also drops what earlier groups on the same object added; the group's own values are then
        // applied to the fresh state.
        if (g->ignoreParentGroups_) state = State{};
        // Alpha read from data is not clamped on load; clamp where it is used.
        state.alpha *= std::clamp(g->alpha_, 0.f, 1.f);
        state.interactable = state.interactable && g->interactable_;
        state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts_;
    }
}

CanvasGroup::State CanvasGroup::stateAt(const SceneObject* obj) {
    // Up to the first group that ignores its parents, then folded downwards.
    const RectTransform* chain[64];
    int n = 0;
    for (const SceneObject* o = obj; o && n < 64; o = o->parent()) {
        const RectTransform* rt = RectTransform::on(o);
        if (!rt || rt->groups().empty()) continue;
        chain[n++] = rt;
        bool stop = false;
        for (const CanvasGroup* g : rt->groups())
            if (!g->isDestroyed() && g->enabled() && g->ignoreParentGroups_) stop = true;
        // Anything higher would be reset by that group in apply, so the walk can end here.
        if (stop) break;
    }
    State s;
    while (n > 0) apply(chain[--n], s);
    return s;
}

}  // namespace eng
