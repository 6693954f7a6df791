#include "game/ui/ui_button.h"

namespace game {

void UIButton::describe(eng::ClassInfo<UIButton>& c) {
    c.field("actionDown", &UIButton::actionDown)
        .field("actionUp", &UIButton::actionUp)
        .field("updateEveryFrame", &UIButton::updateEveryFrame);
}
REGISTER_COMPONENT(UIButton)

// NONE names no action: raising it would only reach the fighter's combat
// code as a change of input, which breaks the combo chain it is building.
void UIButton::send(INPUTACTION a) {
    if (a != INPUTACTION::NONE) InputManager::CombatInputEvent(a);
}

void UIButton::OnPointerDown(eng::PointerEventData&) {
    send(actionDown);
    pressed = true;
}

void UIButton::OnPointerUp(eng::PointerEventData&) {
    send(actionUp);
    pressed = false;
}

void UIButton::Update() {
    if (updateEveryFrame) InputManager::defendKeyDown = pressed;
}

// A button hidden while held (the screen closed, the game paused) gets no
// pointer-up; it lets go here so the fighter does not defend for ever.
void UIButton::OnDisable() {
    if (!pressed) return;
    pressed = false;
    if (updateEveryFrame) InputManager::defendKeyDown = false;
}

}  // namespace game
