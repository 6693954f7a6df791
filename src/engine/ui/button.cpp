/*
 * Sends left clicks and the named operation Press through the same press(), so both obey its
 * checks for active and interactable.
 */
#include "engine/ui/button.h"

namespace eng {

void Button::describe(ClassInfo<Button>& c) {
    c.inherit<Selectable>().field("onClick", &Button::clickBindings).operation("Press", &Button::press);
}
REGISTER_COMPONENT(Button)

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    press();
}

void Button::press() {
    if (!isActiveAndEnabled() || !isInteractable()) return;
    invokeBindings(clickBindings, *this);
    onClick.invoke();
}

}  // namespace eng
