/*
 * Shows a value within a range by moving the anchors of the fill and handle rectangles, and turns
 * pointer positions back into values. Changes go through set(), which clamps, redraws and then
 * notifies. A press either records where the handle was gripped or jumps to the pointer; drags
 * then run through updateDrag() and setNormalizedValue(), using that grip offset.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/finite_check.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace eng {

void Slider::describe(ClassInfo<Slider>& c) {
    c.inherit<Selectable>()
        .field("fillRect", &Slider::fillRect_)
        .field("handleRect", &Slider::handleRect_)
        .field("direction", &Slider::direction_)
        .field("minValue", &Slider::minValue_)
        .field("maxValue", &Slider::maxValue_)
        .field("wholeNumbers", &Slider::wholeNumbers_)
        .field("value", &Slider::value_)
        .field("onValueChanged", &Slider::valueChangedBindings)
        .operation("SetValue", &Slider::setValueOp);
}
REGISTER_COMPONENT(Slider)

int Slider::axis() const {
    return direction_ == SliderDirection::LeftToRight || direction_ == SliderDirection::RightToLeft ? 0 : 1;
}

bool Slider::reversed() const {
    return direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom;
}

float Slider::clampValue(float v) const {
    if (!std::isfinite(v)) return value_;
    // std::clamp needs its bounds in order, while a range such as 10 to 0 is accepted here; in
    // that range a value of 8 normalizes to 0.2.
    float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers_) v = std::round(v);
    return v;
}

void Slider::set(float v, bool notify) {
    if (!checkFinite(v, *this, "Slider", "value")) return;
    float nv = clampValue(v);
    // Compared after clamping, so dragging on past an end, or asking for 3.2 when whole numbers
    // hold the value at 3, notifies nobody.
    if (nv == value_) return;
    value_ = nv;
    updateVisuals();
    if (!notify) return;
    // The value and visuals are already updated, so handlers that read the slider see the new
    // state. The bindings run before onValueChanged.
    invokeBindings(valueChangedBindings, *this, Arg(nv));
    onValueChanged.invoke(nv);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero; it counts as the start.
    if (std::fabs(maxValue_ - minValue_) < 1e-6f) return 0;
    return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.f, 1.f);
}

void Slider::setNormalizedValue(float v) { setValue(minValue_ + (maxValue_ - minValue_) * std::clamp(v, 0.f, 1.f)); }

void Slider::setMinValue(float v) {
    if (!checkFinite(v, *this, "Slider", "minValue")) return;
    if (minValue_ == v) return;
    minValue_ = v;
    set(value_, true);
    // set() returns early when the value still fits, yet its place has moved: 5 in 0..10 sits at
    // 0.5, but in 4..10 at about 0.17.
    updateVisuals();
}

void Slider::setMaxValue(float v) {
    if (!checkFinite(v, *this, "Slider", "maxValue")) return;
    if (maxValue_ == v) return;
    maxValue_ = v;
    set(value_, true);
    updateVisuals();
}

void Slider::setWholeNumbers(bool on) {
    if (wholeNumbers_ == on) return;
    wholeNumbers_ = on;
    set(value_, true);
    updateVisuals();
}

void Slider::setDirection(SliderDirection d) {
    if (direction_ == d) return;
    direction_ = d;
    updateVisuals();
}

void Slider::setFillRect(RectTransform* r) {
    fillRect_ = r;
    updateVisuals();
}

void Slider::setHandleRect(RectTransform* r) {
    handleRect_ = r;
    updateVisuals();
}

void Slider::OnEnable() {
    if (!std::isfinite(minValue_) || !std::isfinite(maxValue_)) {
        Log::error("Slider on \"" + gameObject()->path() + "\": its range is not a number; using 0..1");
        minValue_ = 0;
        maxValue_ = 1;
    }
    // Loading fills the fields without going through set(), so the value is checked here, after
    // the range it depends on. Assigning directly means no notification.
    value_ = std::isfinite(value_) ? clampValue(value_) : minValue_;
    updateVisuals();
    Selectable::OnEnable();
}

void Slider::updateVisuals() {
    float nv = normalizedValue();
    int a = axis();
    if (RectTransform* fill = fillRect_.get()) {
        Vec2 min(0, 0), max(1, 1);
        auto* image = fill->gameObject()->getComponent<Image>();
        // A filled image keeps the full area and is cut by its fill amount. Other fills stretch:
        // at 0.3 the anchors span 0 to 0.3, or 0.7 to 1 when reversed.
        if (image && image->type() == ImageType::Filled) image->setFillAmount(nv);
        else if (reversed()) min[a] = 1 - nv;
        else max[a] = nv;
        fill->setAnchors(min, max);
    }
    if (RectTransform* handle = handleRect_.get()) {
        Vec2 min(0, 0), max(1, 1);
        // Equal anchors on this axis make the handle's length there come from its size delta
        // alone; across it, the handle stretches with the parent.
        min[a] = max[a] = reversed() ? 1 - nv : nv;
        handle->setAnchors(min, max);
    }
}

bool Slider::mayDrag(const PointerEventData& e) const {
    return isActiveAndEnabled() && isInteractable() && e.button == PointerButton::Left;
}

void Slider::updateDrag(const PointerEventData& e, const Camera* camera) {
    RectTransform* handle = handleRect_.get();
    RectTransform* fill = fillRect_.get();
    // The handle's parent is the track that positions are measured along; the fill's parent stands
    // in when there is none.
    RectTransform* area = handle ? handle->parentRect() : nullptr;
    if (!area && fill) area = fill->parentRect();
    int a = axis();
    if (!area) return;
    Rect r = area->rect();
    if (r.size()[a] <= 0) return;
    Vec2 local;
    if (!RectTransform::screenPointToLocalPointInRectangle(*area, e.position, camera, local)) return;
    // Local points are relative to the pivot; this makes them relative to the lower-left corner.
    // On a centred track 200 wide, x = -50 becomes 50, which gives 0.25, or 0.75 when reversed.
    local -= r.position();
    float v = std::clamp((local - offset_)[a] / r.size()[a], 0.f, 1.f);
    setNormalizedValue(reversed() ? 1 - v : v);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (!mayDrag(e)) return;
    Selectable::OnPointerDown(e);
    // Cleared first, since updateDrag() subtracts it and a grip from an earlier press would shift
    // the jump.
    offset_ = Vec2(0, 0);
    RectTransform* handle = handleRect_.get();
    if (handle && handle->parentRect() &&
        RectTransform::rectangleContainsScreenPoint(*handle, e.pointerPressRaycast.screenPosition, e.pressEventCamera)) {
        // Pressed on the handle: keep the grip point under the pointer.
        Vec2 local;
        if (RectTransform::screenPointToLocalPointInRectangle(*handle, e.pointerPressRaycast.screenPosition,
                                                              e.pressEventCamera, local))
            offset_ = local;
    } else {
        updateDrag(e, e.pressEventCamera);
    }
}

void Slider::OnDrag(PointerEventData& e) {
    if (!mayDrag(e)) return;
    updateDrag(e, e.pressEventCamera);
}

// Opts out of the drag threshold so that small movements can count as drags.
void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

}  // namespace eng
