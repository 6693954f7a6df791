#pragma once
// On-screen controls feeding the same key and axis state as the keyboard and
// gamepad, so game code only ever asks Input for keys and axes.
//
// Each control passes itself (any stable pointer) as the source. A key is held
// while at least one source holds it (or the physical key is down); pressing
// twice from one source counts once. Axis values from several sources
// combine to the one of largest magnitude, together with any backend value.
//
//   VirtualInput::pressKey(KeyCode::Z, this);      // button down
//   VirtualInput::releaseKey(KeyCode::Z, this);    // button up
//   VirtualInput::setAxis("Horizontal", x, this);  // stick moved
//   VirtualInput::releaseAll(this);                // control disabled
#include <string>

#include "engine/input/key_code.h"

namespace eng {

class VirtualInput {
public:
    static void pressKey(KeyCode k, const void* source = nullptr);
    static void releaseKey(KeyCode k, const void* source = nullptr);
    static void setAxis(const std::string& axis, float value, const void* source = nullptr);
    static void clearAxis(const std::string& axis, const void* source = nullptr);
    // Releases every key and axis the source holds.
    static void releaseAll(const void* source);
    // Sources holding the key right now (applied state, not queued presses).
    static int holders(KeyCode k);
};

}  // namespace eng
