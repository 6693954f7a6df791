/*
 * The forced start and the toggle key both end in SetTouchScreen, which finds the active input
 * manager, stores the wanted mode in it and has it open or close the controls.
 */
#include "game/ui/touch_controls_toggle.h"

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "game/core/input_manager.h"
#include "game/core/scene_search.h"
#include "game/core/ui_manager_base.h"

namespace game {

bool TouchControlsToggle::forceTouchScreen = false;

void TouchControlsToggle::describe(eng::ClassInfo<TouchControlsToggle>& c) {
    c.field("toggleKey", &TouchControlsToggle::toggleKey)
        .operation("SetTouchScreen", &TouchControlsToggle::SetTouchScreen);
}
REGISTER_COMPONENT(TouchControlsToggle)

bool TouchControlsToggle::SetTouchScreen(bool on) {
    InputManager* im = findActiveComponent<InputManager>();
    if (!im) return false;
    // The manager may not have begun yet; it then finds no screen manager of its own.
    if (!im->_UIManager) im->_UIManager = UIManagerBase::findActive();
    im->UseTouchScreenInput = on;
    im->EnableDisableTouchScrn(on);
    return true;
}

void TouchControlsToggle::Start() {
    // The result is dropped: if no input manager is active at this moment, Start does not try
    // again.
    if (forceTouchScreen) SetTouchScreen(true);
}

void TouchControlsToggle::Update() {
    if (toggleKey == eng::KeyCode::None || !eng::Input::getKeyDown(toggleKey)) return;
    // The new state is the reverse of the manager's own flag, not of a copy kept here, so a change
    // made elsewhere is respected.
    if (InputManager* im = findActiveComponent<InputManager>()) SetTouchScreen(!im->UseTouchScreenInput);
}

}  // namespace game
