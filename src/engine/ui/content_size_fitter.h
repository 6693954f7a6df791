/*
 * Declares a component that fits its rectangle to its content, each axis with its own mode, driven
 * through the ILayoutSelfController callbacks.
 */
#pragma once
#include "engine/core/component.h"
#include "engine/ui/layout_interfaces.h"

namespace eng {

enum class FitMode { Unconstrained, MinSize, PreferredSize };

// Sizes its own rectangle to the minimum or preferred size of its content.
class ContentSizeFitter : public Component, public ILayoutSelfController {
    COMPONENT(ContentSizeFitter)

public:
    FitMode horizontalFit() const { return horizontalFit_; }
    FitMode verticalFit() const { return verticalFit_; }
    void setHorizontalFit(FitMode m);
    void setVerticalFit(FitMode m);

    // Axis 0 is horizontal and 1 vertical, and each call writes one axis only. Both modes start as
    // Unconstrained, so a new fitter changes nothing until one is set.
    void setLayoutHorizontal() override { fitAlongAxis(0); }
    void setLayoutVertical() override { fitAlongAxis(1); }
    void OnEnable() override;
    void OnDisable() override;

private:
    void fitAlongAxis(int axis);
    void setDirty();
    FitMode horizontalFit_ = FitMode::Unconstrained;
    FitMode verticalFit_ = FitMode::Unconstrained;
};

}  // namespace eng

ENUM_NAMES(eng::FitMode, {eng::FitMode::Unconstrained, "Unconstrained"}, {eng::FitMode::MinSize, "MinSize"},
           {eng::FitMode::PreferredSize, "PreferredSize"})
