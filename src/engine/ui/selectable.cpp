/*
 * Reduces the interactable switch, the canvas groups, the pointer flags and the current selection
 * to one state, and tints the target graphic to match. Pointer handlers just record flags and call
 * refresh(), which compares evaluateState() with the stored state and hands a difference to
 * transitionTo(). Update() does the same, because group and selection changes reach this class
 * through no callback.
 */
#include "engine/ui/selectable.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace eng {

void ColorBlock::describe(ClassInfo<ColorBlock>& c) {
    c.field("normalColor", &ColorBlock::normalColor)
        .field("highlightedColor", &ColorBlock::highlightedColor)
        .field("pressedColor", &ColorBlock::pressedColor)
        .field("selectedColor", &ColorBlock::selectedColor)
        .field("disabledColor", &ColorBlock::disabledColor)
        .field("colorMultiplier", &ColorBlock::colorMultiplier)
        .field("fadeDuration", &ColorBlock::fadeDuration);
}

void Selectable::describe(ClassInfo<Selectable>& c) {
    c.field("interactable", &Selectable::interactable_)
        .field("transition", &Selectable::transition)
        .field("colors", &Selectable::colors)
        .field("targetGraphic", &Selectable::targetGraphic_);
}

void Selectable::setInteractable(bool on) {
    if (interactable_ == on) return;
    interactable_ = on;
    if (!on) {
        // A control switched off mid-press stays up.
        pointerDown_ = false;
        // Gives up the selection only if this object holds it, so another control's selection
        // survives. pointerInside_ is kept: switched on again under the pointer, the control is
        // highlighted.
        if (EventSystem::get().currentSelectedGameObject() == gameObject()) EventSystem::get().setSelectedGameObject(nullptr);
    }
    refresh(false);
}

bool Selectable::isInteractable() const {
    return interactable_ && (!gameObject() || CanvasGroup::stateAt(gameObject()).interactable);
}

void Selectable::setTargetGraphic(Graphic* g) {
    targetGraphic_ = g;
    // The state has not changed, so the instant flag is what forces the tint onto the new graphic.
    refresh(true);
}

bool Selectable::isPressed() const { return isActiveAndEnabled() && isInteractable() && pointerDown_; }

// The order of the tests is the priority: a selected control under the pointer is Highlighted, and
// a held one is Pressed. Without a runtime or event system, Selected cannot occur.
SelectionState Selectable::evaluateState() const {
    if (!isInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (pointerInside_) return SelectionState::Highlighted;
    if (Runtime* rt = Runtime::current())
        if (auto* es = rt->findService<EventSystem>(); es && es->currentSelectedGameObject() == gameObject())
            return SelectionState::Selected;
    return SelectionState::Normal;
}

void Selectable::transitionTo(SelectionState s, bool instant) {
    // Stored before the early return, so the state stays right for controls with no tint or
    // graphic.
    state_ = s;
    Graphic* g = targetGraphic_.get();
    if (transition != SelectionTransition::ColorTint || !g) return;
    Color c;
    switch (s) {
        case SelectionState::Normal: c = colors.normalColor; break;
        case SelectionState::Highlighted: c = colors.highlightedColor; break;
        case SelectionState::Pressed: c = colors.pressedColor; break;
        case SelectionState::Selected: c = colors.selectedColor; break;
        case SelectionState::Disabled: c = colors.disabledColor; break;
    }
    float m = colors.colorMultiplier;
    // The multiplier scales alpha too: 0.5 turns opaque white into half-transparent grey.
    g->crossFadeColor(Color(c.r * m, c.g * m, c.b * m, c.a * m), instant ? 0.f : colors.fadeDuration, true, true);
}

void Selectable::refresh(bool instant) {
    if (!isActiveAndEnabled()) return;
    SelectionState s = evaluateState();
    if (s != state_ || instant) transitionTo(s, instant);
}

void Selectable::OnPointerDown(PointerEventData& e) {
    // OnPointerUp() filters the same way, so releasing another button cannot end a left press.
    if (e.button != PointerButton::Left) return;
    if (isInteractable() && e.eventSystem) e.eventSystem->setSelectedGameObject(gameObject());
    pointerDown_ = true;
    refresh(false);
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    pointerDown_ = false;
    refresh(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    refresh(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    refresh(false);
}

void Selectable::Awake() {
    if (!targetGraphic_) targetGraphic_ = getComponent<Graphic>();
}

void Selectable::OnEnable() { refresh(true); }

void Selectable::OnDisable() {
    pointerInside_ = false;
    pointerDown_ = false;
    // Called directly because refresh() does nothing on an inactive component.
    transitionTo(SelectionState::Normal, true);
}

void Selectable::Update() { refresh(false); }

}  // namespace eng
