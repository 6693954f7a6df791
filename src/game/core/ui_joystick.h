#pragma once
// An on-screen stick: the knob follows the pointer within `radius` of the
// stick's centre and, released, glides back at autoReturnSpeed. It writes its
// direction into the input manager's `dir`; it raises no event.
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "game/core/input_manager.h"

namespace game {

class UIJoystick : public eng::Component,
                   public eng::IPointerDownHandler,
                   public eng::IInitializePotentialDragHandler,
                   public eng::IDragHandler,
                   public eng::IPointerUpHandler {
    COMPONENT(UIJoystick)
public:
    eng::Ref<eng::RectTransform> handle;
    float radius = 40.0f;
    float autoReturnSpeed = 8.0f;
    bool returnToStartPos = true;
    eng::Ref<eng::RectTransform> parentRect;
    eng::Ref<InputManager> inputmanager;

    // The knob's offset in the unit disc.
    eng::Vec2 Coordinates() const;
    // Places the knob under the pointer, clamped to `radius`; returns the offset.
    eng::Vec2 GetJoystickOffset(eng::PointerEventData& e);

    void OnPointerDown(eng::PointerEventData& e) override;
    void OnInitializePotentialDrag(eng::PointerEventData& e) override;
    void OnDrag(eng::PointerEventData& e) override;
    void OnPointerUp(eng::PointerEventData& e) override;

    void OnEnable() override;
    void Update() override;

private:
    void Follow(eng::PointerEventData& e);
};

}  // namespace game
