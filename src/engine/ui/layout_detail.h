/*
 * Measures and arranges a tree of rectangles, one axis per call, and combines the answers of an
 * object's active components. performCalculation works from the leaves up, so a parent's elements
 * run after those of its children. performControl works from the top down, so a child is arranged
 * once its parent has placed it. The caller has to finish calculation on an axis before control on
 * that axis, because the controllers use the gathered sizes.
 */
#pragma once
// Walks over the layout components of objects; shared by the layout files only.
#include <climits>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/layout_interfaces.h"
#include "engine/ui/rect_transform.h"

namespace eng::layout_detail {

// Calls fn(interface, component) for every active and enabled component of
// `obj` that implements I, in component order.
template <class I, class F>
void forEachActive(const SceneObject* obj, F&& fn) {
    // A null object gets no calls, so hasActive gives false and layoutProperty gives its fallback.
    if (!obj) return;
    const auto& comps = obj->components();
    const size_t n = comps.size();
    // The count is fixed at the start, so components that fn appends are not visited; the second
    // test keeps the index in range if fn makes the list shorter.
    for (size_t k = 0; k < n && k < comps.size(); ++k) {
        Component* c = comps[k].get();
        if (!c->isActiveAndEnabled()) continue;
        if (auto* i = dynamic_cast<I*>(c)) fn(*i, c);
    }
}

template <class I>
bool hasActive(const SceneObject* obj) {
    bool found = false;
    forEachActive<I>(obj, [&](I&, Component*) { found = true; });
    return found;
}

// The highest priority with a non-negative answer wins, and equal priorities take the larger
// value. Answers of 50 at priority 0, then -1, 30 and 40 at priority 1, give 40. The fallback is
// no lower bound: with fallback 10 and a single answer of 4 at priority 0 the result is 4.
template <class Get>
float layoutProperty(const RectTransform& rect, Get get, float fallback) {
    float best = fallback;
    int bestPriority = INT_MIN;
    forEachActive<ILayoutElement>(rect.gameObject(), [&](ILayoutElement& e, Component*) {
        int priority = e.layoutPriority();
        if (priority < bestPriority) return;
        float v = get(e);
        // Tested before bestPriority is raised, so an element without an opinion does not hide
        // answers of lower priority.
        if (v < 0) return;
        if (priority > bestPriority) {
            best = v;
            bestPriority = priority;
        } else if (v > best) {
            best = v;
        }
    });
    return best;
}

// Both passes accept a null result, and then skip that child with everything below it.
inline RectTransform* childRect(Transform* t) { return t->gameObject()->getComponent<RectTransform>(); }

inline void performCalculation(RectTransform* rect, bool horizontal) {
    if (!rect || !rect->gameObject()->activeInHierarchy()) return;
    std::vector<ILayoutElement*> elements;
    forEachActive<ILayoutElement>(rect->gameObject(), [&](ILayoutElement& e, Component*) { elements.push_back(&e); });
    // Without layout elements or a group here the subtree holds only separate roots.
    bool group = false;
    // Unlike the elements above, a disabled group counts here, so the walk still goes on to its
    // children.
    for (auto& c : rect->gameObject()->components())
        if (!c->isDestroyed() && dynamic_cast<ILayoutGroup*>(c.get())) group = true;
    if (elements.empty() && !group) return;
    for (Transform* t : rect->transform().children()) performCalculation(childRect(t), horizontal);
    for (auto* e : elements) horizontal ? e->calculateLayoutInputHorizontal() : e->calculateLayoutInputVertical();
}

inline void performControl(RectTransform* rect, bool horizontal) {
    if (!rect || !rect->gameObject()->activeInHierarchy()) return;
    std::vector<ILayoutController*> controllers;
    forEachActive<ILayoutController>(rect->gameObject(),
                                     [&](ILayoutController& c, Component*) { controllers.push_back(&c); });
    // Control stops at an object without an active controller; rectangles further down are not
    // reached from this root.
    if (controllers.empty()) return;
    // A rectangle's own size first, then what it does to its children.
    for (auto* c : controllers)
        if (dynamic_cast<ILayoutSelfController*>(c)) horizontal ? c->setLayoutHorizontal() : c->setLayoutVertical();
    // Runs after the self controllers because a group divides the size of its own rectangle, as
    // LayoutGroup::startOffset does.
    for (auto* c : controllers)
        if (!dynamic_cast<ILayoutSelfController*>(c)) horizontal ? c->setLayoutHorizontal() : c->setLayoutVertical();
    for (Transform* t : rect->transform().children()) performControl(childRect(t), horizontal);
}

}  // namespace eng::layout_detail
