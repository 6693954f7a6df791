/*
 * Turns pointer presses on a control into key presses and releases, each passed on with this
 * component as its source.
 */
#include "game/ui/virtual_key_button.h"

#include "engine/input/virtual_input.h"

namespace game {

void VirtualKeyButton::describe(eng::ClassInfo<VirtualKeyButton>& c) { c.field("key", &VirtualKeyButton::key); }
REGISTER_COMPONENT(VirtualKeyButton)

void VirtualKeyButton::OnPointerDown(eng::PointerEventData&) {
    if (key != eng::KeyCode::None) eng::VirtualInput::pressKey(key, this);
}

void VirtualKeyButton::OnPointerUp(eng::PointerEventData&) {
    if (key != eng::KeyCode::None) eng::VirtualInput::releaseKey(key, this);
}

// Frees a key that is still held when no pointer-up has come.
void VirtualKeyButton::OnDisable() { eng::VirtualInput::releaseAll(this); }

}  // namespace game
