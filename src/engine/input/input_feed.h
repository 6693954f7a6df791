#pragma once
// What backends, tests and replays call. Events are applied at the next
// Phase::Input, in the order they were fed.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/math.h"
#include "engine/input/input_event.h"
#include "engine/input/key_code.h"

namespace eng {

class InputFeed {
public:
    static void keyDown(KeyCode k);
    static void keyUp(KeyCode k);
    static void mouseButtonDown(int button);
    static void mouseButtonUp(int button);
    static void mouseMove(const Vec2& position);
    static void mouseScroll(const Vec2& delta);
    static void touchBegin(int fingerId, const Vec2& position);
    static void touchMove(int fingerId, const Vec2& position);
    static void touchEnd(int fingerId, const Vec2& position);
    static void touchCancel(int fingerId);
    // An analogue axis value (-1..1): gamepad sticks feed "Horizontal" and
    // "Vertical" (up positive), or any other axis name. Gamepad buttons are
    // keys JoystickButton0.. (A 0, B 1, X 2, Y 3, shoulders 4 and 5, back 6,
    // start 7, stick presses 8 and 9).
    static void setAxis(const std::string& name, float value);
    static void focusLost();
    // Declares which finger id mirrors the mouse (see Input::mouseTouchId).
    static void setMouseTouchId(int fingerId);
    static void push(const InputEvent& e);

    // Sees every event when it is applied (frame number, event): recording.
    // Events of on-screen controls are left out: a replay feeds the touches
    // that pressed them, and the controls press again.
    using Recorder = std::function<void(uint64_t frame, const InputEvent&)>;
    static void setRecorder(Recorder r);
};

}  // namespace eng
