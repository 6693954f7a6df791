/*
 * Passes isVertical as false throughout, which makes axis 0 the direction of the row and axis 1
 * the one across it.
 */
#pragma once
// Lays its children out in a row.
#include "engine/ui/horizontal_or_vertical_layout_group.h"

namespace eng {

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    COMPONENT(HorizontalLayoutGroup)

public:
    void calculateLayoutInputHorizontal() override;
    void calculateLayoutInputVertical() override { calcAlongAxis(1, false); }
    void setLayoutHorizontal() override { setChildrenAlongAxis(0, false); }
    void setLayoutVertical() override { setChildrenAlongAxis(1, false); }
};

}  // namespace eng
