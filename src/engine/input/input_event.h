#pragma once
// One input event as the backends deliver it; also what a recording stores.
#include <cstdint>
#include <string>

#include "engine/core/class_info.h"
#include "engine/core/math.h"

namespace eng {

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

    // Key events, physical or virtual.
    bool isKey() const;
    // Pointer events carry a position that must be a number; the others ignore theirs.
    bool hasFinitePosition() const;

    // Recordings: {"t":"KeyDown","code":122} etc.; axis names are written out.
    // Reading refuses numbers that do not fit their field.
    Json toJson() const;
    static bool fromJson(const Json& j, InputEvent& out, std::string& err);
};

}  // namespace eng
