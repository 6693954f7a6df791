/*
 * Provides components that let tests compare exactly which objects were called and in what order.
 * Pointer probes record events sent to them, and BindingTarget records calls made by operation
 * name, all in the same list. Because that list is shared, a test has to clear it before relying
 * on its contents.
 */
#pragma once
// Components that write the pointer events they receive into one journal,
// as "Object:Event". Each implements only some handlers, so routing and
// bubbling can be seen.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/ui/pointer_events.h"

namespace uitest {

// Returned by reference, so that tests can compare it and also clear it halfway through.
std::vector<std::string>& journal();

class ClickProbe : public eng::Component, public eng::IPointerClickHandler {
    COMPONENT(ClickProbe)
public:
    void OnPointerClick(eng::PointerEventData& e) override;
};

class PressProbe : public eng::Component, public eng::IPointerDownHandler, public eng::IPointerUpHandler {
    COMPONENT(PressProbe)
public:
    void OnPointerDown(eng::PointerEventData& e) override;
    void OnPointerUp(eng::PointerEventData& e) override;
};

class HoverProbe : public eng::Component, public eng::IPointerEnterHandler, public eng::IPointerExitHandler {
    COMPONENT(HoverProbe)
public:
    void OnPointerEnter(eng::PointerEventData& e) override;
    void OnPointerExit(eng::PointerEventData& e) override;
};

// Handles the drop as well as the drag itself, so one probe can appear as both the dragged object
// and the one dropped on.
class DragProbe : public eng::Component,
                  public eng::IBeginDragHandler,
                  public eng::IDragHandler,
                  public eng::IEndDragHandler,
                  public eng::IDropHandler {
    COMPONENT(DragProbe)
public:
    void OnBeginDrag(eng::PointerEventData& e) override;
    void OnDrag(eng::PointerEventData& e) override;
    void OnEndDrag(eng::PointerEventData& e) override;
    void OnDrop(eng::PointerEventData& e) override;
};

// Operations reached by name from button and slider bindings.
class BindingTarget : public eng::Component {
    COMPONENT(BindingTarget)
public:
    // Operation entries carry the argument after a space and no pointer id, as in "UI:ShowMenu2
    // Pause".
    void ShowMenu2(std::string name) { journal().push_back(gameObject()->name() + ":ShowMenu2 " + name); }
    void Privatcy() { journal().push_back(gameObject()->name() + ":Privatcy"); }
    // std::to_string writes six decimals, so 0.3 is recorded as "0.300000" and expectations have
    // to be built the same way.
    void Value(float v) { journal().push_back(gameObject()->name() + ":Value " + std::to_string(v)); }
    void CheckValue() { journal().push_back(gameObject()->name() + ":CheckValue"); }
};

}  // namespace uitest
