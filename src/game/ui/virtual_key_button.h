#pragma once
// Holds a key (through the engine's virtual input) while its on-screen
// control is pressed, so code that polls keys sees the control as the key.
#include "engine/core/component.h"
#include "engine/input/key_code.h"
#include "engine/ui/pointer_events.h"

namespace game {

class VirtualKeyButton : public eng::Component, public eng::IPointerDownHandler, public eng::IPointerUpHandler {
    COMPONENT(VirtualKeyButton)
public:
    eng::KeyCode key = eng::KeyCode::None;

    void OnPointerDown(eng::PointerEventData& e) override;
    void OnPointerUp(eng::PointerEventData& e) override;
    void OnDisable() override;
};

}  // namespace game
