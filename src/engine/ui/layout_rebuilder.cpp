/*
 * Finds the root that a changed rectangle belongs to and queues it, and rebuilds a root by
 * gathering, then setting, one axis after the other.
 */
#include "engine/ui/layout_rebuilder.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/layout_detail.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/layout_utility.h"
#include "engine/ui/rect_transform.h"

namespace eng {

using namespace layout_detail;

// ---- LayoutRebuilder ----------------------------------------------------------
void LayoutRebuilder::markLayoutForRebuild(RectTransform* rect) {
    if (!rect || rect->isDestroyed() || !rect->gameObject() || !rect->gameObject()->activeInHierarchy()) return;
    RectTransform* root = rect;
    bool valid = true;
    // Climbs while each parent has an active group, stopping below a canvas. If A and B are groups
    // and C is a plain child of B inside A, marking C queues A.
    for (RectTransform* p = rect->parentRect(); valid && p && !p->canvasHere();
         p = p->parentRect()) {
        valid = hasActive<ILayoutGroup>(p->gameObject());
        if (valid) root = p;
    }
    // With no group above and no controller here, a rebuild would set nothing.
    if (root == rect && !hasActive<ILayoutController>(rect->gameObject())) return;
    CanvasUpdateRegistry::get().registerForLayoutRebuild(root);
}

void LayoutRebuilder::forceRebuildLayoutImmediate(RectTransform* root) {
    // Starts at the given rectangle without climbing to a higher root.
    if (root) rebuild(*root);
}

void LayoutRebuilder::rebuild(RectTransform& root) {
    performCalculation(&root, true);
    performControl(&root, true);
    performCalculation(&root, false);
    performControl(&root, false);
}

}  // namespace eng
