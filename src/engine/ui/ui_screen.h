#pragma once
// The size of the screen the canvases cover, in pixels. The backend sets it
// when the window (or the phone's surface) is created or resized; headless
// runs keep the default 1280 x 720. Screen points are pixels with the origin
// at the bottom-left corner, y up.
#include "engine/core/math.h"

namespace eng {

class UiScreen {
public:
    static int width();
    static int height();
    static Vec2 size();
    // Sizes below 1 pixel are raised to 1.
    static void setSize(int width, int height);
    // Dots per inch as the platform reports them (96 when unknown).
    static float dpi();
    static void setDpi(float dpi);
    // Bumped on every change of the size.
    static uint64_t version();
};

}  // namespace eng
