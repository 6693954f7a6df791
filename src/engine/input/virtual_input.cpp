/*
 * Forwards on-screen control input to the current InputSystem. Key presses and releases are pushed
 * as events, while axis values and releaseAll go to the system directly. The source pointer is
 * turned into an integer and not dereferenced here. Without a current system nothing changes and
 * holders reports 0.
 */
#include "engine/input/virtual_input.h"

#include <cmath>

#include "engine/core/finite_check.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"

namespace eng {
namespace {

void pushVirtual(InputEvent::Type type, KeyCode k, const void* source) {
    int c = static_cast<int>(k);
    // Checked before the system is looked up, so a bad key is logged even without a runtime.
    if (!isValidKeyCode(c)) {
        Log::error("VirtualInput: key code " + std::to_string(c) + " is not a key; ignored");
        return;
    }
    auto* s = InputSystem::current();
    if (!s) return;
    InputEvent e;
    e.type = type;
    e.code = c;
    e.source = reinterpret_cast<uintptr_t>(source);
    s->push(e);
}

}  // namespace

void VirtualInput::pressKey(KeyCode k, const void* source) { pushVirtual(InputEvent::Type::VirtualDown, k, source); }
void VirtualInput::releaseKey(KeyCode k, const void* source) { pushVirtual(InputEvent::Type::VirtualUp, k, source); }

void VirtualInput::setAxis(const std::string& axis, float value, const void* source) {
    auto* s = InputSystem::current();
    if (!s) return;
    if (!checkFinite(value, [&] { return "VirtualInput: axis \"" + axis + "\""; }, "value")) return;
    s->virtualAxis(s->axisId(axis), reinterpret_cast<uintptr_t>(source), value, false);
}

void VirtualInput::clearAxis(const std::string& axis, const void* source) {
    auto* s = InputSystem::current();
    if (!s) return;
    // The final true separates this from setting the axis to 0, which passes false.
    s->virtualAxis(s->axisId(axis), reinterpret_cast<uintptr_t>(source), 0, true);
}

void VirtualInput::releaseAll(const void* source) {
    if (auto* s = InputSystem::current()) s->releaseSource(reinterpret_cast<uintptr_t>(source));
}

int VirtualInput::holders(KeyCode k) {
    auto* s = InputSystem::current();
    return s ? s->holders(static_cast<int>(k)) : 0;
}

}  // namespace eng
