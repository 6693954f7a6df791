#pragma once
// A slider: a value between minValue and maxValue shown by a fill rectangle
// and a handle, set by code or by pressing and dragging over it.
// onValueChanged (and the bindings of the data field "onValueChanged") runs
// on every change of the value.
#include <vector>

#include "engine/core/event.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_binding.h"

namespace eng {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
    COMPONENT(Slider)

public:
    Event<float> onValueChanged;
    std::vector<UiBinding> valueChangedBindings;

    float value() const { return value_; }
    // Clamped (and rounded with wholeNumbers); listeners run when it changed.
    void setValue(float v) { set(v, true); }
    void setValueWithoutNotify(float v) { set(v, false); }
    float normalizedValue() const;
    void setNormalizedValue(float v);
    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    void setMinValue(float v);
    void setMaxValue(float v);
    bool wholeNumbers() const { return wholeNumbers_; }
    void setWholeNumbers(bool on);
    SliderDirection direction() const { return direction_; }
    void setDirection(SliderDirection d);

    RectTransform* fillRect() const { return fillRect_.get(); }
    RectTransform* handleRect() const { return handleRect_.get(); }
    void setFillRect(RectTransform* r);
    void setHandleRect(RectTransform* r);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;

    void OnEnable() override;

private:
    void set(float v, bool notify);
    float clampValue(float v) const;
    void updateVisuals();
    void updateDrag(const PointerEventData& e, const Camera* camera);
    bool mayDrag(const PointerEventData& e) const;
    int axis() const;
    bool reversed() const;
    void setValueOp(float v) { setValue(v); }

    float value_ = 0;
    float minValue_ = 0;
    float maxValue_ = 1;
    bool wholeNumbers_ = false;
    SliderDirection direction_ = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect_;
    Ref<RectTransform> handleRect_;
    Vec2 offset_{0, 0};
};

}  // namespace eng

ENUM_NAMES(eng::SliderDirection, {eng::SliderDirection::LeftToRight, "LeftToRight"},
           {eng::SliderDirection::RightToLeft, "RightToLeft"}, {eng::SliderDirection::BottomToTop, "BottomToTop"},
           {eng::SliderDirection::TopToBottom, "TopToBottom"})
