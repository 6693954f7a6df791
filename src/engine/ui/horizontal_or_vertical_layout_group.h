/*
 * Shared measuring and placing for rows and columns: the caller picks the direction with
 * isVertical, and calcAlongAxis must have run for an axis before setChildrenAlongAxis, which reads
 * the totals it stored.
 */
#pragma once
#include "engine/ui/layout_group.h"

namespace eng {

// Lays its children out in a row (horizontal) or a column (vertical).
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    static void describe(ClassInfo<HorizontalOrVerticalLayoutGroup>& c);

    float spacing() const { return spacing_; }
    void setSpacing(float v);
    bool childForceExpandWidth() const { return forceExpand_[0]; }
    bool childForceExpandHeight() const { return forceExpand_[1]; }
    bool childControlWidth() const { return control_[0]; }
    bool childControlHeight() const { return control_[1]; }
    bool childScaleWidth() const { return scale_[0]; }
    bool childScaleHeight() const { return scale_[1]; }
    void setChildForceExpandWidth(bool v);
    void setChildForceExpandHeight(bool v);
    void setChildControlWidth(bool v);
    void setChildControlHeight(bool v);
    void setChildScaleWidth(bool v);
    void setChildScaleHeight(bool v);

protected:
    void calcAlongAxis(int axis, bool isVertical);
    void setChildrenAlongAxis(int axis, bool isVertical);

private:
    void childSizes(RectTransform& child, int axis, bool controlSize, bool forceExpand, float& min, float& preferred,
                    float& flexible) const;
    // The slot is one element of the flag arrays below; the layout is marked dirty only on a
    // change.
    void set(bool& slot, bool v);

    float spacing_ = 0;
    // These arrays are indexed by axis, 0 for width and 1 for height.
    bool forceExpand_[2] = {true, true};
    bool control_[2] = {true, true};
    bool scale_[2] = {false, false};
};

}  // namespace eng
