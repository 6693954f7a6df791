#pragma once
// Three easings of (start, end, value): a linear interpolation whose factor
// is shaped from value and clamped to 0..1 before use.
namespace game {

class MathUtilities {
public:
    static constexpr float PI = 3.1415927f;
    // factor = sin(value * pi / 2): fast start, soft end.
    static float Sinerp(float start, float end, float value);
    // factor = 1 - cos(value * pi / 2): soft start, fast end.
    static float Coserp(float start, float end, float value);
    // factor = value^2 * (3 - 2 value): smooth step; clamped after the polynomial.
    static float CoSinLerp(float start, float end, float value);
};

}  // namespace game
