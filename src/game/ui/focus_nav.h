#pragma once
// Keyboard and gamepad navigation over a screen's buttons: one button has the
// focus, shown by `marker` (made a child of the focused button); the arrows,
// WASD and the left stick move it one step per held direction (up and left
// back, down and right on); a confirm key presses the focused button and a
// back key runs `onBack`. Buttons that are hidden or cannot be pressed are
// stepped over. With `collectButtons` the buttons are the ones below this
// object, in the hierarchy's order, gathered each time it is enabled (so a
// button added to the screen's data is reachable without listing it).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/input/key_code.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_binding.h"

namespace game {

class FocusNav : public eng::Component {
    COMPONENT(FocusNav)
public:
    std::vector<eng::Ref<eng::Button>> buttons;
    int index = 0;
    bool wrap = true;
    bool collectButtons = false;
    // Which directions move the focus (a screen that scrolls with up and
    // down keeps them for its scrolling).
    bool vertical = true;
    bool horizontal = true;
    // A screen over the others that takes every key while it is enabled: the
    // other FocusNavs ignore the keys meanwhile (the interlude over the menu
    // or over an end screen).
    bool takesAllKeys = false;
    eng::Ref<eng::SceneObject> marker;
    std::vector<eng::KeyCode> confirmKeys{eng::KeyCode::Return, eng::KeyCode::Z, eng::KeyCode::JoystickButton0};
    std::vector<eng::KeyCode> backKeys{eng::KeyCode::Escape, eng::KeyCode::JoystickButton1};
    std::vector<eng::UiBinding> onBack;

    // Moves the focus by `step` usable buttons; false when it cannot move.
    bool Move(int step);
    void Press();
    void Back();
    eng::Button* Focused() const;

    // Whether an enabled FocusNav with takesAllKeys is up.
    static bool KeysTaken();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool usable(int i) const;
    void showMarker();
    bool held_ = false;
    bool taking_ = false;
};

}  // namespace game
