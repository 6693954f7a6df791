/*
 * Measures a row: the horizontal pass collects the children and sums their widths into the group's
 * totals.
 */
#include "engine/ui/horizontal_layout_group.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/layout_detail.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/layout_utility.h"
#include "engine/ui/rect_transform.h"

namespace eng {

using namespace layout_detail;

// ---- concrete groups ------------------------------------------------------------
void HorizontalLayoutGroup::describe(ClassInfo<HorizontalLayoutGroup>& c) {
    c.inherit<HorizontalOrVerticalLayoutGroup>();
}
REGISTER_COMPONENT(HorizontalLayoutGroup)

void HorizontalLayoutGroup::calculateLayoutInputHorizontal() {
    // The base call refills children_, which calcAlongAxis reads; in the other order the totals
    // would come from the previous pass's children.
    LayoutGroup::calculateLayoutInputHorizontal();
    calcAlongAxis(0, false);
}

}  // namespace eng
