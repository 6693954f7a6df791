#pragma once
// Raw input of the running runtime: keys (mouse and joystick buttons are key
// codes too), touches, the mouse, and named axes.
//
// Reading (game code):
//   if (Input::getKeyDown(KeyCode::Z)) ...        // went down this frame
//   float h = Input::getAxis("Horizontal");       // -1 .. 1, smoothed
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
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/axis_definition.h"
#include "engine/input/input_event.h"
#include "engine/input/input_feed.h"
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

class Input {
public:
    // Keys (also mouse buttons Mouse0.. and joystick buttons JoystickButton0..).
    static bool getKey(KeyCode k);
    static bool getKeyDown(KeyCode k);
    static bool getKeyUp(KeyCode k);
    static bool anyKey();
    static bool anyKeyDown();

    // Mouse: buttons 0 (left), 1 (right), 2 (middle).
    static bool getMouseButton(int button);
    static bool getMouseButtonDown(int button);
    static bool getMouseButtonUp(int button);
    static Vec3 mousePosition();  // pixels, z = 0
    static Vec2 mouseScrollDelta();
    static bool mousePresent();   // a mouse event was ever seen

    // Touches, in the order their fingers went down.
    static int touchCount();
    static Touch getTouch(int index);  // out of range: logged, a default touch
    static const std::vector<Touch>& touches();

    // Named axes. Unknown names read 0 and are reported once.
    static float getAxis(const std::string& name);
    static float getAxisRaw(const std::string& name);
    // Stable number of an axis name (feeding by number avoids name lookups).
    static int axisId(const std::string& name);
    static const std::string& axisName(int id);

    // The finger id under which the backend mirrors the mouse as a touch
    // (-1: none). Pointer-driven layers that read the mouse themselves skip it.
    static int mouseTouchId();
};

}  // namespace eng
