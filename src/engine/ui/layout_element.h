/*
 * Answers layout queries with stored numbers instead of computing them, so the calculate steps
 * keep their empty defaults. layoutProperty weighs these numbers against those of other elements
 * on the object, and LayoutGroup asks ignoreLayout while it collects children.
 */
#pragma once
#include "engine/core/component.h"
#include "engine/ui/layout_interfaces.h"

namespace eng {

// Overrides the sizes an object reports, or takes it out of layout.
class LayoutElement : public Component, public ILayoutElement, public ILayoutIgnorer {
    COMPONENT(LayoutElement)

public:
    // Affects only whether a parent group collects this object; the sizes below are still
    // reported.
    bool ignoreLayout() const override { return ignoreLayout_; }
    float minWidth() const override { return minWidth_; }
    float minHeight() const override { return minHeight_; }
    float preferredWidth() const override { return preferredWidth_; }
    float preferredHeight() const override { return preferredHeight_; }
    float flexibleWidth() const override { return flexibleWidth_; }
    float flexibleHeight() const override { return flexibleHeight_; }
    int layoutPriority() const override { return layoutPriority_; }
    void setIgnoreLayout(bool v);
    void setMinWidth(float v);
    void setMinHeight(float v);
    void setPreferredWidth(float v);
    void setPreferredHeight(float v);
    void setFlexibleWidth(float v);
    void setFlexibleHeight(float v);
    void setLayoutPriority(int v);

    void OnEnable() override;
    void OnDisable() override;

private:
    void setDirty();
    bool ignoreLayout_ = false;
    // Negative means unset, so another element's answer shows through and one dimension can be
    // overridden alone. Zero is a real answer and does override.
    float minWidth_ = -1, minHeight_ = -1, preferredWidth_ = -1, preferredHeight_ = -1;
    float flexibleWidth_ = -1, flexibleHeight_ = -1;
    // Above the default 0 that LayoutGroup keeps: a preferred width of 200 here beats a group's
    // 350 on the same object, while at equal priority the larger 350 would win.
    int layoutPriority_ = 1;
};

}  // namespace eng
