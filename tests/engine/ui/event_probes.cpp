/*
 * Implements the shared journal and the probes' handlers, which pass their event through one
 * formatting function and append the result. The describe functions of the pointer probes are
 * empty because they expose nothing by name, while BindingTarget's lists the operations that
 * scenes can call.
 */
#include "event_probes.h"

#include "engine/core/scene_object.h"

namespace uitest {

using eng::PointerEventData;

// The list is created on the first call, so it does not depend on the order in which static
// objects are set up.
std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

namespace {
// The mouse, pointer -1, gets no suffix: a click on A reads "A:Click" from the mouse and
// "A:Click#0" from finger 0.
void note(const eng::Component& c, const char* what, const PointerEventData& e) {
    std::string s = c.gameObject()->name() + ":" + what;
    if (e.pointerId != -1) s += "#" + std::to_string(e.pointerId);
    journal().push_back(s);
}
}  // namespace

void ClickProbe::describe(eng::ClassInfo<ClickProbe>&) {}
REGISTER_COMPONENT(ClickProbe)
void ClickProbe::OnPointerClick(PointerEventData& e) { note(*this, "Click", e); }

void PressProbe::describe(eng::ClassInfo<PressProbe>&) {}
REGISTER_COMPONENT(PressProbe)
void PressProbe::OnPointerDown(PointerEventData& e) { note(*this, "Down", e); }
void PressProbe::OnPointerUp(PointerEventData& e) { note(*this, "Up", e); }

void HoverProbe::describe(eng::ClassInfo<HoverProbe>&) {}
REGISTER_COMPONENT(HoverProbe)
void HoverProbe::OnPointerEnter(PointerEventData& e) { note(*this, "Enter", e); }
void HoverProbe::OnPointerExit(PointerEventData& e) { note(*this, "Exit", e); }

void DragProbe::describe(eng::ClassInfo<DragProbe>&) {}
REGISTER_COMPONENT(DragProbe)
void DragProbe::OnBeginDrag(PointerEventData& e) { note(*this, "BeginDrag", e); }
void DragProbe::OnDrag(PointerEventData& e) { note(*this, "Drag", e); }
void DragProbe::OnEndDrag(PointerEventData& e) { note(*this, "EndDrag", e); }
void DragProbe::OnDrop(PointerEventData& e) { note(*this, "Drop", e); }

// These strings are what a scene's "operation" field has to match, so renaming one means changing
// the test scenes too.
void BindingTarget::describe(eng::ClassInfo<BindingTarget>& c) {
    c.operation("ShowMenu2", &BindingTarget::ShowMenu2)
        .operation("Privatcy", &BindingTarget::Privatcy)
        .operation("Value", &BindingTarget::Value)
        .operation("CheckValue", &BindingTarget::CheckValue);
}
REGISTER_COMPONENT(BindingTarget)

}  // namespace uitest
