/*
 * Compares the stick's coordinates with the threshold each frame and presses or releases the
 * manager's four direction keys, with this component as their holder. Nothing is pressed until
 * both the stick and the manager are found.
 */
#include "game/ui/ui_stick_keys.h"

#include "engine/input/virtual_input.h"
#include "game/core/scene_search.h"

namespace game {

void UIStickKeys::describe(eng::ClassInfo<UIStickKeys>& c) {
    c.field("stick", &UIStickKeys::stick)
        .field("inputmanager", &UIStickKeys::inputmanager)
        .field("threshold", &UIStickKeys::threshold);
}
REGISTER_COMPONENT(UIStickKeys)

void UIStickKeys::hold(eng::KeyCode k, bool on) {
    if (on) eng::VirtualInput::pressKey(k, this);
    else eng::VirtualInput::releaseKey(k, this);
}

void UIStickKeys::Update() {
    if (!stick) stick = getComponent<UIJoystick>();
    if (!inputmanager) inputmanager = findActiveComponent<InputManager>();
    UIJoystick* s = stick.get();
    InputManager* im = inputmanager.get();
    if (!s || !im) return;
    const eng::Vec2 c = s->Coordinates();
    // The axes are tested apart, so a diagonal holds two keys: (0.5, 0.5) against 0.35 holds Right
    // and Up.
    hold(im->Left, c.x < -threshold);
    hold(im->Right, c.x > threshold);
    hold(im->Up, c.y > threshold);
    hold(im->Down, c.y < -threshold);
}

// Update no longer runs once disabled, so a direction still held would otherwise stay pressed.
void UIStickKeys::OnDisable() { eng::VirtualInput::releaseAll(this); }

}  // namespace game
