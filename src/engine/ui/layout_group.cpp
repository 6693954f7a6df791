/*
 * Shared work of layout groups: collecting the children to arrange, storing the totals reported
 * upwards and turning offsets into child positions. The horizontal calculation must come first,
 * since it fills the child list that serves both axes. Once the group's own rectangle has its
 * size, startOffset says where content begins and setChildAlongAxis places each child from there.
 * Changes to padding or alignment request a rebuild through setDirty.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/layout_detail.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/layout_utility.h"
#include "engine/ui/rect_transform.h"

namespace eng {

using namespace layout_detail;

// ---- LayoutGroup ----------------------------------------------------------------
void RectOffset::describe(ClassInfo<RectOffset>& c) {
    c.field("left", &RectOffset::left)
        .field("right", &RectOffset::right)
        .field("top", &RectOffset::top)
        .field("bottom", &RectOffset::bottom);
}

void LayoutGroup::describe(ClassInfo<LayoutGroup>& c) {
    c.field("padding", &LayoutGroup::padding_).field("childAlignment", &LayoutGroup::childAlignment_);
}

RectTransform& LayoutGroup::rectTransform() const { return *RectTransform::of(gameObject()); }

void LayoutGroup::setDirty() {
    if (isActiveAndEnabled()) LayoutRebuilder::markLayoutForRebuild(&rectTransform());
}
void LayoutGroup::OnEnable() { setDirty(); }
void LayoutGroup::OnDisable() {
    if (auto* rt = gameObject()->getComponent<RectTransform>()) LayoutRebuilder::markLayoutForRebuild(rt);
}

void LayoutGroup::setPadding(const RectOffset& p) {
    if (padding_ == p) return;
    padding_ = p;
    setDirty();
}
void LayoutGroup::setChildAlignment(TextAnchor a) {
    if (childAlignment_ == a) return;
    childAlignment_ = a;
    setDirty();
}

// Rebuilds the list from scratch, in transform order, without inactive objects, those lacking a
// RectTransform and ignored ones. A derived group that overrides this has to call it before using
// rectChildren().
void LayoutGroup::calculateLayoutInputHorizontal() {
    children_.clear();
    for (Transform* t : transform().children()) {
        SceneObject* o = t->gameObject();
        if (!o->activeInHierarchy()) continue;
        RectTransform* rt = o->getComponent<RectTransform>();
        if (!rt) continue;
        bool ignored = false;
        // One active component asking to be ignored is enough; a disabled one has no say.
        forEachActive<ILayoutIgnorer>(o, [&](ILayoutIgnorer& i, Component*) { ignored = ignored || i.ignoreLayout(); });
        if (!ignored) children_.push_back(rt);
    }
}

// The axis is 0 for width and 1 for height, and indexes the arrays unchecked.
void LayoutGroup::setLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    totalMin_[axis] = totalMin;
    totalPreferred_[axis] = totalPreferred;
    totalFlexible_[axis] = totalFlexible;
}

float LayoutGroup::alignmentOnAxis(int axis) const {
    return axis == 0 ? anchorHorizontal(childAlignment_) : anchorFromTop(childAlignment_);
}

// Gives the distance from the left or top edge to the first content. With width 200, padding 10
// left and 20 right, content 110 and alignment 0.5, the surplus is 60 and the start is 10 + 30 =
// 40. Content of 200 makes the surplus -30 and the start -5, so oversized content spills over by
// the same alignment.
float LayoutGroup::startOffset(int axis, float requiredSpaceWithoutPadding) const {
    float required = requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
    float available = rectTransform().rect().size()[axis];
    float surplus = available - required;
    return static_cast<float>(axis == 0 ? padding_.left : padding_.top) + surplus * alignmentOnAxis(axis);
}

// Moves the child but keeps its size. Both anchors go to the parent's top left corner, so pos
// counts from there.
void LayoutGroup::setChildAlongAxis(RectTransform& child, int axis, float pos, float scaleFactor) const {
    child.setAnchors(Vec2(0, 1), Vec2(0, 1));
    Vec2 ap = child.anchoredPosition();
    float size = child.sizeDelta()[axis];
    // The position refers to the pivot, and y grows upwards, hence the negated vertical branch.
    // With pos 30, size 100, scale 1 and pivot 0.25, x is 30 + 25 = 55 and y is -30 - 75 = -105.
    ap[axis] = axis == 0 ? pos + size * child.pivot()[axis] * scaleFactor
                         : -pos - size * (1 - child.pivot()[axis]) * scaleFactor;
    child.setAnchoredPosition(ap);
}

void LayoutGroup::setChildAlongAxis(RectTransform& child, int axis, float pos, float size, float scaleFactor) const {
    child.setAnchors(Vec2(0, 1), Vec2(0, 1));
    Vec2 sd = child.sizeDelta();
    // Only this axis is written, so the vertical pass leaves the width from the horizontal pass
    // alone. The size is stored unscaled; scaleFactor affects just the position.
    sd[axis] = size;
    child.setSizeDelta(sd);
    Vec2 ap = child.anchoredPosition();
    ap[axis] = axis == 0 ? pos + size * child.pivot()[axis] * scaleFactor
                         : -pos - size * (1 - child.pivot()[axis]) * scaleFactor;
    child.setAnchoredPosition(ap);
}

}  // namespace eng
