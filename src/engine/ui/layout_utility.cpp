/*
 * Answers size questions about one axis by handing layoutProperty the ILayoutElement getter to
 * read: the width getter for axis 0, the height getter for every other value. Nothing is kept
 * between calls, so each question looks the elements up again.
 */
#include "engine/ui/layout_utility.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/layout_detail.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/layout_utility.h"
#include "engine/ui/rect_transform.h"

namespace eng {

using namespace layout_detail;

// ---- LayoutUtility ------------------------------------------------------------
float LayoutUtility::getMinSize(const RectTransform& rect, int axis) {
    return axis == 0 ? layoutProperty(rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0)
                     : layoutProperty(rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0);
}

float LayoutUtility::getPreferredSize(const RectTransform& rect, int axis) {
    // The minimum wins over a smaller preference: a minimum width of 80 with a preferred width of
    // 50 reports 80. Callers can rely on preferred being no less than getMinSize().
    if (axis == 0)
        return std::max(layoutProperty(rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0),
                        layoutProperty(rect, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0));
    return std::max(layoutProperty(rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0),
                    layoutProperty(rect, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0));
}

float LayoutUtility::getFlexibleSize(const RectTransform& rect, int axis) {
    return axis == 0 ? layoutProperty(rect, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0)
                     : layoutProperty(rect, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0);
}

}  // namespace eng
