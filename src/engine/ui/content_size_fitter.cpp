/*
 * Resizes an object's rectangle to the minimum or preferred size that LayoutUtility reports for
 * it. A changed fit mode, or enabling or disabling the component, only marks the rectangle for
 * rebuild. The size itself is written later, when the layout pass calls the setLayout methods and
 * they reach fitAlongAxis.
 */
#include "engine/ui/content_size_fitter.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/layout_detail.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/layout_utility.h"
#include "engine/ui/rect_transform.h"

namespace eng {

using namespace layout_detail;

// ---- ContentSizeFitter ----------------------------------------------------------
void ContentSizeFitter::describe(ClassInfo<ContentSizeFitter>& c) {
    c.field("horizontalFit", &ContentSizeFitter::horizontalFit_)
        .field("verticalFit", &ContentSizeFitter::verticalFit_);
}
REGISTER_COMPONENT(ContentSizeFitter)

void ContentSizeFitter::setDirty() {
    if (isActiveAndEnabled()) LayoutRebuilder::markLayoutForRebuild(RectTransform::of(gameObject()));
}
void ContentSizeFitter::OnEnable() { setDirty(); }
void ContentSizeFitter::OnDisable() {
    // No active check here, unlike setDirty, so the rebuild is requested even though the component
    // is going away.
    if (auto* rt = gameObject()->getComponent<RectTransform>()) LayoutRebuilder::markLayoutForRebuild(rt);
}
void ContentSizeFitter::setHorizontalFit(FitMode m) {
    if (horizontalFit_ == m) return;
    horizontalFit_ = m;
    setDirty();
}
void ContentSizeFitter::setVerticalFit(FitMode m) {
    if (verticalFit_ == m) return;
    verticalFit_ = m;
    setDirty();
}

void ContentSizeFitter::fitAlongAxis(int axis) {
    FitMode fit = axis == 0 ? horizontalFit_ : verticalFit_;
    // An unconstrained axis is left untouched, so a size set by hand or by another component
    // stays.
    if (fit == FitMode::Unconstrained) return;
    RectTransform* rt = RectTransform::of(gameObject());
    float size = fit == FitMode::MinSize ? LayoutUtility::getMinSize(*rt, axis) : LayoutUtility::getPreferredSize(*rt, axis);
    rt->setSizeWithCurrentAnchors(axis, size);
}

}  // namespace eng
