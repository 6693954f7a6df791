#pragma once
// Automatic layout: elements report minimum, preferred and flexible sizes;
// controllers (size fitters, layout groups) set rectangles from them.
//
// A rebuild runs on a layout root (the topmost rectangle in a chain of
// layout groups): sizes are gathered children first and set parents first,
// horizontally and then vertically, so heights may follow widths.
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/ui_types.h"

namespace eng {

class RectTransform;

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void calculateLayoutInputHorizontal() {}
    virtual void calculateLayoutInputVertical() {}
    // Negative values mean "no opinion".
    virtual float minWidth() const { return 0; }
    virtual float preferredWidth() const { return 0; }
    virtual float flexibleWidth() const { return -1; }
    virtual float minHeight() const { return 0; }
    virtual float preferredHeight() const { return 0; }
    virtual float flexibleHeight() const { return -1; }
    // When several elements of an object answer, the highest priority wins.
    virtual int layoutPriority() const { return 0; }
};

class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void setLayoutHorizontal() = 0;
    virtual void setLayoutVertical() = 0;
};
// Controls its children.
class ILayoutGroup : public ILayoutController {};
// Controls its own rectangle.
class ILayoutSelfController : public ILayoutController {};

class ILayoutIgnorer {
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool ignoreLayout() const = 0;
};

struct LayoutUtility {
    // axis 0 is width, 1 is height.
    static float getMinSize(const RectTransform& rect, int axis);
    static float getPreferredSize(const RectTransform& rect, int axis);
    static float getFlexibleSize(const RectTransform& rect, int axis);
};

class LayoutRebuilder {
public:
    // Queues the layout root above `rect` (when any layout controls it).
    static void markLayoutForRebuild(RectTransform* rect);
    // Rebuilds the layout under `root` now.
    static void forceRebuildLayoutImmediate(RectTransform* root);
    static void rebuild(RectTransform& root);
};

// Overrides the sizes an object reports, or takes it out of layout.
class LayoutElement : public Component, public ILayoutElement, public ILayoutIgnorer {
    COMPONENT(LayoutElement)

public:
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
    float minWidth_ = -1, minHeight_ = -1, preferredWidth_ = -1, preferredHeight_ = -1;
    float flexibleWidth_ = -1, flexibleHeight_ = -1;
    int layoutPriority_ = 1;
};

enum class FitMode { Unconstrained, MinSize, PreferredSize };

// Sizes its own rectangle to the minimum or preferred size of its content.
class ContentSizeFitter : public Component, public ILayoutSelfController {
    COMPONENT(ContentSizeFitter)

public:
    FitMode horizontalFit() const { return horizontalFit_; }
    FitMode verticalFit() const { return verticalFit_; }
    void setHorizontalFit(FitMode m);
    void setVerticalFit(FitMode m);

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

// Inner margins of a layout group.
struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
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
    const std::vector<RectTransform*>& rectChildren() const { return children_; }
    void setLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    float startOffset(int axis, float requiredSpaceWithoutPadding) const;
    float alignmentOnAxis(int axis) const;
    void setChildAlongAxis(RectTransform& child, int axis, float pos, float scaleFactor) const;
    void setChildAlongAxis(RectTransform& child, int axis, float pos, float size, float scaleFactor) const;
    void setDirty();

    RectOffset padding_;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;
    std::vector<RectTransform*> children_;
    float totalMin_[2] = {0, 0}, totalPreferred_[2] = {0, 0}, totalFlexible_[2] = {0, 0};
};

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
    void set(bool& slot, bool v);

    float spacing_ = 0;
    bool forceExpand_[2] = {true, true};
    bool control_[2] = {true, true};
    bool scale_[2] = {false, false};
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    COMPONENT(HorizontalLayoutGroup)

public:
    void calculateLayoutInputHorizontal() override;
    void calculateLayoutInputVertical() override { calcAlongAxis(1, false); }
    void setLayoutHorizontal() override { setChildrenAlongAxis(0, false); }
    void setLayoutVertical() override { setChildrenAlongAxis(1, false); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    COMPONENT(VerticalLayoutGroup)

public:
    void calculateLayoutInputHorizontal() override;
    void calculateLayoutInputVertical() override { calcAlongAxis(1, true); }
    void setLayoutHorizontal() override { setChildrenAlongAxis(0, true); }
    void setLayoutVertical() override { setChildrenAlongAxis(1, true); }
};

}  // namespace eng

ENUM_NAMES(eng::FitMode, {eng::FitMode::Unconstrained, "Unconstrained"}, {eng::FitMode::MinSize, "MinSize"},
           {eng::FitMode::PreferredSize, "PreferredSize"})
