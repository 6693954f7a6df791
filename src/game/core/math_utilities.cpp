/*
 * Computes three eased interpolations by shaping value into a factor and passing it to
 * lerpClamped.
 */
#include "game/core/math_utilities.h"

#include <cmath>

namespace game {
namespace {
float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
float lerpClamped(float a, float b, float t) { return a + (b - a) * clamp01(t); }
}  // namespace

// Past 1 the sine falls again, so value 2 lands on start, not end.
float MathUtilities::Sinerp(float start, float end, float value) {
    return lerpClamped(start, end, std::sin(value * PI * 0.5f));
}

float MathUtilities::Coserp(float start, float end, float value) {
    return lerpClamped(start, end, 1.0f - std::cos(value * PI * 0.5f));
}

float MathUtilities::CoSinLerp(float start, float end, float value) {
    return lerpClamped(start, end, value * value * (3.0f - 2.0f * value));
}

}  // namespace game
