#pragma once

namespace eng {

// The drawable area, in pixels; set by the backend (1280 × 720 until then).
class Screen {
public:
    static constexpr int DefaultWidth = 1280;
    static constexpr int DefaultHeight = 720;
    static int width();
    static int height();
    static void setSize(int width, int height);
    static float dpi();
    static void setDpi(float dpi);
    static void reset();  // back to the defaults (each new runtime does this)
};

}  // namespace eng
