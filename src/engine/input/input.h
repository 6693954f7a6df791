#pragma once
// Raw input of the running runtime: keys (mouse and joystick buttons are key
// codes too), touches, the mouse, and named axes.
//
// Reading (game code):
//   if (Input::GetKeyDown(KeyCode::Z)) ...        // went down this frame
//   float h = Input::GetAxis("Horizontal");       // -1 .. 1, smoothed
//
// Feeding (backends, tests, replays): InputFeed::keyDown(KeyCode::Z) and
// friends queue events; the queue becomes the frame's state at the start of
// the next frame (Phase::Input). Every edge is visible for exactly one frame:
// a key pressed and released before one frame is "down" (and held) in that
// frame and "up" in the next. Edges hold for the whole frame, including each
// of its physics steps. Input runs at Phase::Input order -100; handlers that
// read it in that phase (the UI event system) use a later order.
//
// Screen positions are pixels with the origin at the bottom-left corner of
// the screen, y up (backends with a top-left origin flip y).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/math.h"
#include "engine/input/key_code.h"

namespace eng {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    Vec2 position{0, 0};
    Vec2 rawPosition{0, 0};     // where the finger went down
    Vec2 deltaPosition{0, 0};   // movement since the last frame
    float deltaTime = 0;        // real time since the last change
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

// One input event as the backends deliver it; also what a recording stores.
struct InputEvent {
    enum class Type : uint8_t {
        KeyDown,
        KeyUp,
        TouchBegin,
        TouchMove,
        TouchEnd,
        TouchCancel,
        MouseMove,
        MouseScroll,
        Axis,        // an analogue value fed under an axis name (gamepad sticks)
        FocusLost,   // the window lost focus: everything held is released
        VirtualDown, // on-screen control pressing a key (see VirtualInput)
        VirtualUp,
    };
    Type type = Type::KeyDown;
    int code = 0;      // key code, finger id, or axis id (Input::axisId)
    Vec2 position{0, 0};
    float value = 0;   // axis value
    uintptr_t source = 0;  // virtual events: the control that sent it

    // Recordings: {"t":"KeyDown","code":122} etc.; axis names are written out.
    Json toJson() const;
    static bool fromJson(const Json& j, InputEvent& out, std::string& err);
};

class Input {
public:
    // Keys (also mouse buttons Mouse0.. and joystick buttons JoystickButton0..).
    static bool GetKey(KeyCode k);
    static bool GetKeyDown(KeyCode k);
    static bool GetKeyUp(KeyCode k);
    static bool anyKey();
    static bool anyKeyDown();

    // Mouse: buttons 0 (left), 1 (right), 2 (middle).
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vec3 mousePosition();  // pixels, z = 0
    static Vec2 mouseScrollDelta();
    static bool mousePresent();   // a mouse event was ever seen

    // Touches, in the order their fingers went down.
    static int touchCount();
    static Touch GetTouch(int index);  // out of range: logged, a default touch
    static const std::vector<Touch>& touches();

    // Named axes. Unknown names read 0 and are reported once.
    static float GetAxis(const std::string& name);
    static float GetAxisRaw(const std::string& name);
    // Stable number of an axis name (feeding by number avoids name lookups).
    static int axisId(const std::string& name);
    static const std::string& axisName(int id);

    // The finger id under which the backend mirrors the mouse as a touch
    // (-1: none). Pointer-driven layers that read the mouse themselves skip it.
    static int mouseTouchId();
};

// What backends, tests and replays call. Events are applied at the next
// Phase::Input, in the order they were fed.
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

// An axis as data describes it (assets/input.json, "axes": [...]).
struct AxisDefinition {
    std::string name;
    std::vector<KeyCode> positive, negative;
    float gravity = 3;        // units per second back to 0 when no key is held
    float sensitivity = 3;    // units per second towards the target
    float dead = 0.001f;      // analogue values below this read 0
    bool snap = true;         // jump to 0 when the opposite key is pressed
    bool invert = false;
    // Analogue values read (names fed through InputFeed::setAxis or by
    // on-screen sticks); empty means the axis's own name.
    std::vector<std::string> feeds;
    // "x", "y" or "wheel": mouse movement (pixels × sensitivity) or wheel.
    std::string mouse;

    static void describe(ClassInfo<AxisDefinition>& c);
};

}  // namespace eng
