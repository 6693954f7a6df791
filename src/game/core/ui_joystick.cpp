/*
 * Turns pointer presses and drags into a knob position and a direction for the input manager.
 * Press and drag share one path: place the knob under the pointer, clamp it, publish the
 * direction. Release only raises returnToStartPos; Update then glides the knob home and publishes
 * zero. The knob's anchored position is the one record of the stick's deflection, which
 * Coordinates reads back.
 */
#include "game/core/ui_joystick.h"

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/core/scene_search.h"

namespace game {

void UIJoystick::describe(eng::ClassInfo<UIJoystick>& c) {
    c.field("handle", &UIJoystick::handle)
        .field("radius", &UIJoystick::radius)
        .field("autoReturnSpeed", &UIJoystick::autoReturnSpeed)
        .field("parentRect", &UIJoystick::parentRect)
        .field("inputmanager", &UIJoystick::inputmanager);
}
REGISTER_COMPONENT(UIJoystick)

namespace {
float length(eng::Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
eng::Vec2 direction(eng::Vec2 v) {
    float l = length(v);
    return l > 0 ? v / l : eng::Vec2(0, 0);
}
}  // namespace

void UIJoystick::OnEnable() {
    if (!inputmanager) inputmanager = findActiveComponent<InputManager>();
    returnToStartPos = true;
    parentRect = eng::RectTransform::of(gameObject());
    if (!handle) {
        eng::Log::error("UIJoystick on \"" + gameObject()->name() + "\": no handle; the stick does nothing");
        return;
    }
    // Anchored positions are relative to the parent, so the knob has to hang directly under the
    // stick for its offset to mean deflection.
    if (handle->transform().parent() != &transform()) handle->transform().setParent(&transform(), true);
}

eng::Vec2 UIJoystick::Coordinates() const {
    if (!handle || radius <= 0) return {0, 0};
    eng::Vec2 offset = handle->anchoredPosition();
    float l = length(offset);
    // With radius 40, an offset of (20, 0) gives (0.5, 0). From the radius outward the result has
    // length 1, and l cannot be zero there because radius is positive.
    return l < radius ? offset / radius : offset / l;
}

eng::Vec2 UIJoystick::GetJoystickOffset(eng::PointerEventData& e) {
    if (!handle || !parentRect) return {0, 0};
    eng::Vec3 world;
    // When the projection fails the knob stays put, and the offset below comes from its old
    // position.
    if (eng::RectTransform::screenPointToWorldPointInRectangle(*parentRect, e.position, e.pressEventCamera, world))
        handle->transform().setPosition(world);
    eng::Vec2 offset = handle->anchoredPosition();
    float l = length(offset);
    if (l > radius) {
        // With radius 40, an offset of (60, 80) has length 100 and becomes (24, 32).
        offset = radius > 0 ? offset * (radius / l) : eng::Vec2(0, 0);
        handle->setAnchoredPosition(offset);
    }
    return offset;
}

void UIJoystick::Follow(eng::PointerEventData& e) {
    eng::Vec2 offset = GetJoystickOffset(e);
    if (!handle) return;
    handle->setAnchoredPosition(offset);
    if (InputManager* im = inputmanager.get()) im->dir = direction(offset);
}

void UIJoystick::OnPointerDown(eng::PointerEventData& e) {
    returnToStartPos = false;
    Follow(e);
}

// The knob follows from the first movement, without a drag threshold.
void UIJoystick::OnInitializePotentialDrag(eng::PointerEventData& e) { e.useDragThreshold = false; }

void UIJoystick::OnDrag(eng::PointerEventData& e) { Follow(e); }

void UIJoystick::OnPointerUp(eng::PointerEventData&) { returnToStartPos = true; }

void UIJoystick::Update() {
    if (!returnToStartPos || !handle) return;
    eng::Vec2 offset = handle->anchoredPosition();
    // Each step removes a fraction of the offset, so the glide ends once the computed length
    // reaches zero, through a full step or underflow.
    if (length(offset) <= std::numeric_limits<float>::denorm_min()) {
        returnToStartPos = false;
        return;
    }
    // One step of the decay; capped at the centre so a long frame cannot overshoot.
    float k = autoReturnSpeed * eng::Time::deltaTime();
    if (k > 1) k = 1;
    if (k < 0) k = 0;
    handle->setAnchoredPosition(offset - offset * k);
    if (InputManager* im = inputmanager.get()) im->dir = {0, 0};
}

}  // namespace game
