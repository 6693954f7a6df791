/*
 * Measures children and places them one after another along the main axis, and each on its own
 * across it. For a given axis calcAlongAxis has to run first: it leaves the minimum, preferred and
 * flexible totals from which setChildrenAlongAxis shares out the real size. Both walk children_,
 * which LayoutGroup fills, and both take a child's sizes from childSizes, so measuring and placing
 * agree. Setters mark the layout dirty only when a value really changes.
 */
#include "engine/ui/horizontal_or_vertical_layout_group.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/layout_detail.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/layout_utility.h"
#include "engine/ui/rect_transform.h"

namespace eng {

using namespace layout_detail;

// ---- HorizontalOrVerticalLayoutGroup -----------------------------------------------
void HorizontalOrVerticalLayoutGroup::describe(ClassInfo<HorizontalOrVerticalLayoutGroup>& c) {
    // A member pointer cannot name a single array element, so the per-axis flags are read through
    // lambdas.
    c.inherit<LayoutGroup>()
        .field("spacing", &HorizontalOrVerticalLayoutGroup::spacing_)
        .field("childForceExpandWidth", [](HorizontalOrVerticalLayoutGroup& g, const Json& j, LoadContext& ctx,
                                           std::string& err) { return readValue(g.forceExpand_[0], j, ctx, err); })
        .field("childForceExpandHeight", [](HorizontalOrVerticalLayoutGroup& g, const Json& j, LoadContext& ctx,
                                            std::string& err) { return readValue(g.forceExpand_[1], j, ctx, err); })
        .field("childControlWidth", [](HorizontalOrVerticalLayoutGroup& g, const Json& j, LoadContext& ctx,
                                       std::string& err) { return readValue(g.control_[0], j, ctx, err); })
        .field("childControlHeight", [](HorizontalOrVerticalLayoutGroup& g, const Json& j, LoadContext& ctx,
                                        std::string& err) { return readValue(g.control_[1], j, ctx, err); })
        .field("childScaleWidth", [](HorizontalOrVerticalLayoutGroup& g, const Json& j, LoadContext& ctx,
                                     std::string& err) { return readValue(g.scale_[0], j, ctx, err); })
        .field("childScaleHeight", [](HorizontalOrVerticalLayoutGroup& g, const Json& j, LoadContext& ctx,
                                      std::string& err) { return readValue(g.scale_[1], j, ctx, err); });
}

// An unchanged value returns early, which spares a layout rebuild.
void HorizontalOrVerticalLayoutGroup::set(bool& slot, bool v) {
    if (slot == v) return;
    slot = v;
    setDirty();
}
void HorizontalOrVerticalLayoutGroup::setSpacing(float v) {
    if (spacing_ == v) return;
    spacing_ = v;
    setDirty();
}
void HorizontalOrVerticalLayoutGroup::setChildForceExpandWidth(bool v) { set(forceExpand_[0], v); }
void HorizontalOrVerticalLayoutGroup::setChildForceExpandHeight(bool v) { set(forceExpand_[1], v); }
void HorizontalOrVerticalLayoutGroup::setChildControlWidth(bool v) { set(control_[0], v); }
void HorizontalOrVerticalLayoutGroup::setChildControlHeight(bool v) { set(control_[1], v); }
void HorizontalOrVerticalLayoutGroup::setChildScaleWidth(bool v) { set(scale_[0], v); }
void HorizontalOrVerticalLayoutGroup::setChildScaleHeight(bool v) { set(scale_[1], v); }

// Without size control the child's sizeDelta serves as both minimum and preferred size, so it
// neither shrinks nor grows. The results are unscaled; callers apply the local scale.
void HorizontalOrVerticalLayoutGroup::childSizes(RectTransform& child, int axis, bool controlSize, bool forceExpand,
                                                 float& min, float& preferred, float& flexible) const {
    if (!controlSize) {
        min = child.sizeDelta()[axis];
        preferred = min;
        flexible = 0;
    } else {
        min = LayoutUtility::getMinSize(child, axis);
        preferred = LayoutUtility::getPreferredSize(child, axis);
        flexible = LayoutUtility::getFlexibleSize(child, axis);
    }
    // Applies to uncontrolled children too: one of width 50 reports 50, 50 and 1, so its cell may
    // grow while the child keeps its size.
    if (forceExpand) flexible = std::max(flexible, 1.f);
}

void HorizontalOrVerticalLayoutGroup::calcAlongAxis(int axis, bool isVertical) {
    float combinedPadding = static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
    bool controlSize = control_[axis];
    bool useScale = scale_[axis];
    bool forceExpand = forceExpand_[axis];
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    // True when the axis runs across the line: height for a row, width for a column.
    bool alongOtherAxis = isVertical != (axis == 1);
    for (RectTransform* child : children_) {
        float min, preferred, flexible;
        childSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
        // Scaled sizes go into the totals because setChildrenAlongAxis advances by the scaled size
        // as well.
        if (useScale) {
            float s = child->transform().localScale()[axis];
            min *= s;
            preferred *= s;
            flexible *= s;
        }
        // Across the line children do not add up; the largest one decides.
        if (alongOtherAxis) {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing_;
            totalPreferred += preferred + spacing_;
            totalFlexible += flexible;
        }
    }
    // The loop adds one spacing per child, which is one more than there are gaps. Widths 100 and
    // 50 with spacing 10 and padding 20 give 20 + 110 + 60 = 190, less 10 makes 180.
    if (!alongOtherAxis && !children_.empty()) {
        totalMin -= spacing_;
        totalPreferred -= spacing_;
    }
    // Keeps the span from minimum to preferred from being negative; setChildrenAlongAxis divides
    // by it.
    totalPreferred = std::max(totalMin, totalPreferred);
    setLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::setChildrenAlongAxis(int axis, bool isVertical) {
    float size = rectTransform().rect().size()[axis];
    bool controlSize = control_[axis];
    bool useScale = scale_[axis];
    bool forceExpand = forceExpand_[axis];
    float alignment = alignmentOnAxis(axis);
    bool alongOtherAxis = isVertical != (axis == 1);
    float paddingOnAxis = static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
    if (alongOtherAxis) {
        float innerSize = size - paddingOnAxis;
        for (RectTransform* child : children_) {
            float min, preferred, flexible;
            childSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
            float scaleFactor = useScale ? child->transform().localScale()[axis] : 1.f;
            // A flexible child may fill the inner size, others stop at their preferred size. With
            // an inner size of 80, a minimum of 20 and a preferred size of 50, the result is 50,
            // or 80 if flexible.
            float required = std::clamp(innerSize, min, std::max(min, flexible > 0 ? size : preferred));
            float start = startOffset(axis, required * scaleFactor);
            if (controlSize) {
                setChildAlongAxis(*child, axis, start, required, scaleFactor);
            } else {
                // The child keeps its size and is aligned within the cell: 50 wide in a cell of 80
                // at alignment 0.5, it moves in by 15.
                float offsetInCell = (required - child->sizeDelta()[axis]) * alignment;
                setChildAlongAxis(*child, axis, start + offsetInCell, scaleFactor);
            }
        }
        return;
    }
    float pos = static_cast<float>(axis == 0 ? padding_.left : padding_.top);
    float itemFlexibleMultiplier = 0;
    // Spare space goes to flexible children; if there are none, the whole line shifts by the
    // alignment. startOffset adds the padding itself, hence the subtraction in that call.
    float surplus = size - totalPreferred_[axis];
    if (surplus > 0) {
        if (totalFlexible_[axis] == 0) pos = startOffset(axis, totalPreferred_[axis] - paddingOnAxis);
        else if (totalFlexible_[axis] > 0) itemFlexibleMultiplier = surplus / totalFlexible_[axis];
    }
    // Says how far children grow from minimum towards preferred. With totals of 100 and 200 and a
    // size of 150 it is 0.5, so a child with 40 and 100 gets 70. Equal totals leave it at 0, which
    // avoids dividing by zero.
    float minMaxLerp = 0;
    if (totalMin_[axis] != totalPreferred_[axis])
        minMaxLerp = std::clamp((size - totalMin_[axis]) / (totalPreferred_[axis] - totalMin_[axis]), 0.f, 1.f);
    for (RectTransform* child : children_) {
        float min, preferred, flexible;
        childSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
        float scaleFactor = useScale ? child->transform().localScale()[axis] : 1.f;
        float childSize = min + (preferred - min) * minMaxLerp + flexible * itemFlexibleMultiplier;
        if (controlSize) {
            setChildAlongAxis(*child, axis, pos, childSize, scaleFactor);
        } else {
            float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignment;
            setChildAlongAxis(*child, axis, pos + offsetInCell, scaleFactor);
        }
        // Uses the cell's size rather than the child's own, so an uncontrolled child in a wide
        // cell still pushes the next one along.
        pos += childSize * scaleFactor + spacing_;
    }
}

}  // namespace eng
