#pragma once
// Escape and a gamepad's start button pause the game from the HUD and
// resume it from the pause screen, through the screen manager's button
// variant (as the on-screen pause and resume buttons do). The player may
// rebind both in the options.
#include "engine/core/component.h"
#include "engine/input/key_code.h"

namespace game {

class PauseKeys : public eng::Component {
    COMPONENT(PauseKeys)
public:
    eng::KeyCode pauseKey = eng::KeyCode::Escape;
    eng::KeyCode joypadPauseKey = eng::KeyCode::JoystickButton7;

    void Update() override;
    // The pause bindings stored in the options replace the two fields.
    void LoadBindings();
    void OnEnable() override;
    void OnDisable() override;

private:
    int optionsSubscription_ = 0;
    bool ownTaken_ = false;
    eng::KeyCode ownKeys_[2] = {eng::KeyCode::None, eng::KeyCode::None};
};

}  // namespace game
