/*
 * Answers game code's questions about this frame's input by forwarding them to the InputSystem of
 * the running runtime. The system is looked up on each such call, so nothing is cached here and a
 * change of runtime needs no notice. Without a runtime the answers are neutral: false, zero, an
 * empty list or id -1. Only the mouse touch id lives outside the system and is readable without
 * one.
 */
#include "engine/input/input.h"

#include "engine/core/log.h"
#include "engine/input/input_system.h"

namespace eng {

namespace {
// One lookup for the three key questions: which is 0 for held, 1 for went down this frame, and any
// other value for went up.
bool keyQuery(KeyCode k, int which) {
    auto* s = InputSystem::current();
    if (!s) return false;
    int c = static_cast<int>(k);
    return which == 0 ? s->key(c) : which == 1 ? s->keyDown(c) : s->keyUp(c);
}
// Tested before mouseButtonKey, so a number outside 0..6 is never turned into a key code. Reading
// a wrong button is quietly false, whereas feeding one is logged.
bool validButton(int b) { return b >= 0 && b <= 6; }
}  // namespace

bool Input::getKey(KeyCode k) { return keyQuery(k, 0); }
bool Input::getKeyDown(KeyCode k) { return keyQuery(k, 1); }
bool Input::getKeyUp(KeyCode k) { return keyQuery(k, 2); }
bool Input::anyKey() {
    auto* s = InputSystem::current();
    return s && s->anyKey();
}
bool Input::anyKeyDown() {
    auto* s = InputSystem::current();
    return s && s->anyKeyDown();
}
bool Input::getMouseButton(int b) { return validButton(b) && getKey(mouseButtonKey(b)); }
bool Input::getMouseButtonDown(int b) { return validButton(b) && getKeyDown(mouseButtonKey(b)); }
bool Input::getMouseButtonUp(int b) { return validButton(b) && getKeyUp(mouseButtonKey(b)); }
Vec3 Input::mousePosition() {
    auto* s = InputSystem::current();
    if (!s) return {0, 0, 0};
    Vec2 p = s->mousePosition();
    return {p.x, p.y, 0};
}
Vec2 Input::mouseScrollDelta() {
    auto* s = InputSystem::current();
    return s ? s->mouseScroll() : Vec2(0, 0);
}
bool Input::mousePresent() {
    auto* s = InputSystem::current();
    return s && s->mousePresent();
}

int Input::touchCount() {
    auto* s = InputSystem::current();
    return s ? static_cast<int>(s->touches().size()) : 0;
}

// Returns a copy, so the result stays valid after the next update rewrites the list. With no
// runtime the count is 0, so any index is logged as out of range.
Touch Input::getTouch(int index) {
    auto* s = InputSystem::current();
    int n = s ? static_cast<int>(s->touches().size()) : 0;
    if (index < 0 || index >= n) {
        Log::error("Input.getTouch: index " + std::to_string(index) + " is out of range (touchCount " +
                   std::to_string(n) + ")");
        return Touch{};
    }
    return s->touches()[static_cast<size_t>(index)];
}

const std::vector<Touch>& Input::touches() {
    // Returned by reference, so the empty list must outlive the call; the same holds for the empty
    // name in axisName.
    static const std::vector<Touch> none;
    auto* s = InputSystem::current();
    return s ? s->touches() : none;
}

float Input::getAxis(const std::string& name) {
    auto* s = InputSystem::current();
    return s ? s->axis(name, false) : 0.f;
}
float Input::getAxisRaw(const std::string& name) {
    auto* s = InputSystem::current();
    return s ? s->axis(name, true) : 0.f;
}
// Asking for an unknown name registers it and returns its new number; -1 comes back only when no
// runtime is current.
int Input::axisId(const std::string& name) {
    auto* s = InputSystem::current();
    return s ? s->axisId(name) : -1;
}
const std::string& Input::axisName(int id) {
    static const std::string none;
    auto* s = InputSystem::current();
    return s ? s->axisName(id) : none;
}

int Input::mouseTouchId() { return detail::mouseTouchIdSlot(); }

}  // namespace eng
