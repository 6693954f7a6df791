#pragma once
// A button: a click (press and release over it while interactable) runs the
// bindings set in data, then the listeners of onClick.
#include <vector>

#include "engine/core/event.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_binding.h"

namespace eng {

class Button : public Selectable, public IPointerClickHandler {
    COMPONENT(Button)

public:
    Event<> onClick;
    // Calls by name from data (field "onClick").
    std::vector<UiBinding> clickBindings;

    void OnPointerClick(PointerEventData& e) override;
    // What a click does; nothing while inactive or not interactable.
    void press();
};

}  // namespace eng
