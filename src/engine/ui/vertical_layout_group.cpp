/*
 * Registers the column layout as a component and implements its horizontal measuring pass on top
 * of the shared axis calculation.
 */
#include "engine/ui/vertical_layout_group.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/layout_detail.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/layout_utility.h"
#include "engine/ui/rect_transform.h"

namespace eng {

using namespace layout_detail;

void VerticalLayoutGroup::describe(ClassInfo<VerticalLayoutGroup>& c) { c.inherit<HorizontalOrVerticalLayoutGroup>(); }
REGISTER_COMPONENT(VerticalLayoutGroup)

void VerticalLayoutGroup::calculateLayoutInputHorizontal() {
    // Overriding hides this base step from virtual dispatch, so without the explicit call its work
    // would be skipped.
    LayoutGroup::calculateLayoutInputHorizontal();
    calcAlongAxis(0, true);
}

}  // namespace eng
