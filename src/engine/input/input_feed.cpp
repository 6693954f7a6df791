/*
 * Takes input from backends, tests and replays and puts it in the queue of the current
 * InputSystem, where it waits for the next update. Named calls are wrapped into InputEvents, while
 * push accepts a finished event and checks it according to its type. Wrong keys and buttons and
 * non-finite axis values are logged and dropped before they are queued. With no current runtime
 * there is no queue, and events are dropped silently.
 */
#include "engine/input/input_feed.h"

#include <cmath>

#include "engine/core/finite_check.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"

namespace eng {

namespace {
void pushEvent(InputEvent::Type type, int code, Vec2 pos = {0, 0}, float value = 0) {
    auto* s = InputSystem::current();
    if (!s) return;
    InputEvent e;
    e.type = type;
    e.code = code;
    e.position = pos;
    e.value = value;
    s->push(e);
}

// Checks the code at the moment of feeding, so the log line appears near the faulty call and not a
// frame later, when the event is applied.
void pushKey(InputEvent::Type type, KeyCode k) {
    int c = static_cast<int>(k);
    if (!isValidKeyCode(c)) {
        Log::error("InputFeed: key code " + std::to_string(c) + " is not a key; ignored");
        return;
    }
    pushEvent(type, c);
}

bool validFeedButton(int b) {
    if (b >= 0 && b <= 6) return true;
    Log::error("InputFeed: mouse button " + std::to_string(b) + " does not exist (0..6); ignored");
    return false;
}
}  // namespace

void InputFeed::keyDown(KeyCode k) { pushKey(InputEvent::Type::KeyDown, k); }
void InputFeed::keyUp(KeyCode k) { pushKey(InputEvent::Type::KeyUp, k); }
void InputFeed::mouseButtonDown(int b) {
    if (validFeedButton(b)) pushKey(InputEvent::Type::KeyDown, mouseButtonKey(b));
}
void InputFeed::mouseButtonUp(int b) {
    if (validFeedButton(b)) pushKey(InputEvent::Type::KeyUp, mouseButtonKey(b));
}
void InputFeed::mouseMove(const Vec2& p) { pushEvent(InputEvent::Type::MouseMove, 0, p); }
void InputFeed::mouseScroll(const Vec2& d) { pushEvent(InputEvent::Type::MouseScroll, 0, d); }
void InputFeed::touchBegin(int id, const Vec2& p) { pushEvent(InputEvent::Type::TouchBegin, id, p); }
void InputFeed::touchMove(int id, const Vec2& p) { pushEvent(InputEvent::Type::TouchMove, id, p); }
void InputFeed::touchEnd(int id, const Vec2& p) { pushEvent(InputEvent::Type::TouchEnd, id, p); }
void InputFeed::touchCancel(int id) { pushEvent(InputEvent::Type::TouchCancel, id); }
void InputFeed::focusLost() { pushEvent(InputEvent::Type::FocusLost, 0); }

// Writes through the reference to a process-wide slot, so it works before a runtime exists and
// keeps its value when the runtime changes.
void InputFeed::setMouseTouchId(int fingerId) { detail::mouseTouchIdSlot() = fingerId; }

void InputFeed::setAxis(const std::string& name, float value) {
    auto* s = InputSystem::current();
    if (!s) return;
    if (!checkFinite(value, [&] { return "InputFeed: axis \"" + name + "\""; }, "value")) return;
    // The name becomes an id now, and a new name gets its slot here. That is why reading an axis
    // that was only ever fed, never defined, still finds a value.
    pushEvent(InputEvent::Type::Axis, s->axisId(name), {0, 0}, value);
}

// The way in for ready-made events such as those read from a recording. Which field is checked
// depends on the type, since code means a key, a finger or an axis.
void InputFeed::push(const InputEvent& e) {
    auto* s = InputSystem::current();
    if (!s) return;
    if (e.isKey() && !isValidKeyCode(e.code)) {
        Log::error("InputFeed: key code " + std::to_string(e.code) + " is not a key; ignored");
        return;
    }
    if (!e.hasFinitePosition()) {  // only pointer events carry a position
        reportNotFinite("InputFeed: a pointer event", "position", finiteCheckValueText(e.position), "ignored");
        return;
    }
    if (e.type == InputEvent::Type::Axis &&
        !checkFinite(e.value, [&] { return "InputFeed: axis \"" + Input::axisName(e.code) + "\""; }, "value"))
        return;
    s->push(e);
}

// The recorder belongs to the current InputSystem: with no runtime it is discarded, and a new
// runtime needs it set again.
void InputFeed::setRecorder(Recorder r) {
    if (auto* s = InputSystem::current()) s->setRecorder(std::move(r));
}

}  // namespace eng
