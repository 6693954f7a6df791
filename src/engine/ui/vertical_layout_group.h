/*
 * Forwards the layout passes to shared base routines, choosing the axis by number: 0 horizontal, 1
 * vertical.
 */
#pragma once
// Lays its children out in a column.
#include "engine/ui/horizontal_or_vertical_layout_group.h"

namespace eng {

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    COMPONENT(VerticalLayoutGroup)

public:
    void calculateLayoutInputHorizontal() override;
    // Unlike the horizontal measuring pass, this needs only the axis calculation.
    void calculateLayoutInputVertical() override { calcAlongAxis(1, true); }
    void setLayoutHorizontal() override { setChildrenAlongAxis(0, true); }
    void setLayoutVertical() override { setChildrenAlongAxis(1, true); }
};

}  // namespace eng
