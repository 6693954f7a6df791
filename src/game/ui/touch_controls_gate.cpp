#include "game/ui/touch_controls_gate.h"

#include "game/core/input_manager.h"
#include "game/core/scene_search.h"

namespace game {

void TouchControlsGate::describe(eng::ClassInfo<TouchControlsGate>& c) {
    c.field("content", &TouchControlsGate::content);
}
REGISTER_COMPONENT(TouchControlsGate)

void TouchControlsGate::refresh() {
    eng::SceneObject* o = content.get();
    if (!o) return;
    InputManager* im = findActiveComponent<InputManager>();
    const bool on = im && im->TouchScreenActive;
    if (o->activeSelf() != on) o->setActive(on);
}

void TouchControlsGate::OnEnable() { refresh(); }
void TouchControlsGate::Update() { refresh(); }

}  // namespace game
