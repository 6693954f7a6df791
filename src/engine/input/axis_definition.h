#pragma once
// An axis as data describes it (assets/input.json, "axes": [...]).
#include <string>
#include <vector>

#include "engine/core/class_info.h"
#include "engine/input/key_code.h"

namespace eng {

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
