#pragma once
// Reading user-interface parts back from a drawn frame: the screen box of a
// rectangle, and the luminance and contrast of its pixels.
#include <algorithm>
#include <array>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "gfx/gfx_fixture.h"

namespace gfx {

struct Box {
    int x0, y0, x1, y1;  // screen pixels from the bottom-left corner, end exclusive
    int area() const { return std::max(0, x1 - x0) * std::max(0, y1 - y0); }
};

// The pixels a rectangle covers on a w x h screen, clipped to it.
inline Box screenBox(eng::SceneObject* o, int w, int h) {
    std::array<eng::Vec3, 4> c{};
    EXPECT_NE(o, nullptr);
    if (o) eng::RectTransform::on(o)->getWorldCorners(c);
    Box b{int(std::floor(c[0].x)), int(std::floor(c[0].y)), int(std::ceil(c[2].x)), int(std::ceil(c[2].y))};
    b.x0 = std::clamp(b.x0, 0, w);
    b.x1 = std::clamp(b.x1, 0, w);
    b.y0 = std::clamp(b.y0, 0, h);
    b.y1 = std::clamp(b.y1, 0, h);
    return b;
}

// Relative luminance of an sRGB pixel (0 black .. 1 white).
inline double luminance(Rgb p) {
    auto lin = [](int c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(p.r) + 0.7152 * lin(p.g) + 0.0722 * lin(p.b);
}
inline double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

}  // namespace gfx
