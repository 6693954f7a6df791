#pragma once
// The sizes an object reports to layout, from its layout elements.
#include "engine/ui/layout_interfaces.h"

namespace eng {

struct LayoutUtility {
    // axis 0 is width, 1 is height.
    static float getMinSize(const RectTransform& rect, int axis);
    static float getPreferredSize(const RectTransform& rect, int axis);
    static float getFlexibleSize(const RectTransform& rect, int axis);
};

}  // namespace eng
