#pragma once
// Switches the on-screen controls on and off on a desktop: at start when
// the game was started with the touch option, and with toggleKey. Switching
// sets the input manager's UseTouchScreenInput (so the help text leaves) and
// opens or closes "TouchScreenControls" through it.
#include "engine/core/component.h"
#include "engine/input/key_code.h"

namespace game {

class TouchControlsToggle : public eng::Component {
    COMPONENT(TouchControlsToggle)
public:
    eng::KeyCode toggleKey = eng::KeyCode::T;

    // Set by the executable's touch option before the first scene loads.
    static bool forceTouchScreen;

    // false when the level has no input manager.
    bool SetTouchScreen(bool on);

    void Start() override;
    void Update() override;
};

}  // namespace game
