#pragma once
// Turns the on-screen stick's position into the input manager's direction
// keys (held through the engine's virtual input), so the keyboard pass moves
// the fighter with the stick as it does with the arrows.
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "game/core/input_manager.h"
#include "game/core/ui_joystick.h"

namespace game {

class UIStickKeys : public eng::Component {
    COMPONENT(UIStickKeys)
public:
    eng::Ref<UIJoystick> stick;
    eng::Ref<InputManager> inputmanager;
    // How far (in the unit disc) the stick leans before a direction counts.
    float threshold = 0.35f;

    void Update() override;
    void OnDisable() override;

private:
    void hold(eng::KeyCode k, bool on);
};

}  // namespace game
