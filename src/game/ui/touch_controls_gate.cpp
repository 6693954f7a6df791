/*
 * Keeps the content object's active state equal to a condition worked out from the static editing
 * flag and the active input manager. The check runs on enable and again in each Update, so code
 * that changes either input need not call this component.
 */
#include "game/ui/touch_controls_gate.h"

#include "engine/core/runtime.h"
#include "game/core/input_manager.h"
#include "game/core/scene_search.h"
#include "game/options/touch_layout.h"

namespace game {

void TouchControlsGate::describe(eng::ClassInfo<TouchControlsGate>& c) {
    c.field("content", &TouchControlsGate::content);
}
REGISTER_COMPONENT(TouchControlsGate)

bool TouchControlsGate::editing = false;
namespace {
[[maybe_unused]] const bool g_reset = [] {
    eng::Runtime::addResetHook([] { TouchControlsGate::editing = false; });
    return true;
}();
}  // namespace

void TouchControlsGate::refresh() {
    eng::SceneObject* o = content.get();
    if (!o) return;
    InputManager* im = findActiveComponent<InputManager>();
    const bool on = editing || (im && im->TouchScreenActive);
    // This runs every frame, so setActive is called only when the state really changes.
    if (o->activeSelf() != on) o->setActive(on);
}

void TouchControlsGate::OnEnable() {
    TouchLayout::Ensure(content.get());
    refresh();
}
void TouchControlsGate::Update() { refresh(); }

}  // namespace game
