/*
 * Gives derived groups their settings, child list and placement helpers, and leaves the setLayout
 * methods for them to implement. Calculation stores totals per axis, which the size getters then
 * hand to whoever lays out this group. Those getters compute nothing, so they are current only
 * after a calculation pass.
 */
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/layout_interfaces.h"
#include "engine/ui/ui_types.h"

namespace eng {

class RectTransform;

// Inner margins of a layout group.
struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    // Memberwise comparison, which lets setPadding drop a call that changes nothing.
    bool operator==(const RectOffset&) const = default;
    static void describe(ClassInfo<RectOffset>& c);
};

// Base of layout groups: padding, alignment, the children laid out, and the
// sizes the group reports to its own parent.
class LayoutGroup : public Component, public ILayoutElement, public ILayoutGroup {
public:
    static void describe(ClassInfo<LayoutGroup>& c);

    const RectOffset& padding() const { return padding_; }
    void setPadding(const RectOffset& p);
    TextAnchor childAlignment() const { return childAlignment_; }
    void setChildAlignment(TextAnchor a);

    void calculateLayoutInputHorizontal() override;
    float minWidth() const override { return totalMin_[0]; }
    float preferredWidth() const override { return totalPreferred_[0]; }
    float flexibleWidth() const override { return totalFlexible_[0]; }
    float minHeight() const override { return totalMin_[1]; }
    float preferredHeight() const override { return totalPreferred_[1]; }
    float flexibleHeight() const override { return totalFlexible_[1]; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    RectTransform& rectTransform() const;
    // Non-owning pointers, replaced by each horizontal calculation.
    const std::vector<RectTransform*>& rectChildren() const { return children_; }
    void setLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    // Reads the group's current rectangle, so call it during control, after the group's own size
    // is set on that axis.
    float startOffset(int axis, float requiredSpaceWithoutPadding) const;
    float alignmentOnAxis(int axis) const;
    // Without a size argument the last number is a scale: passing a width there would select this
    // overload and leave the child's size unchanged.
    void setChildAlongAxis(RectTransform& child, int axis, float pos, float scaleFactor) const;
    void setChildAlongAxis(RectTransform& child, int axis, float pos, float size, float scaleFactor) const;
    void setDirty();

    // Derived classes that write these fields directly must call setDirty themselves.
    RectOffset padding_;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;
    std::vector<RectTransform*> children_;
    // Index 0 is horizontal, 1 vertical. The flexible zeros count as answers, unlike the
    // interface's default of -1.
    float totalMin_[2] = {0, 0}, totalPreferred_[2] = {0, 0}, totalFlexible_[2] = {0, 0};
};

}  // namespace eng
