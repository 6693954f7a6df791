/*
 * Rotation, angle and easing helpers on top of glm. Euler angles and the results of angle() are in
 * degrees, while the vector rotateTowards takes its limit in radians and the quaternion one in
 * degrees. The moveTowards and rotateTowards functions return the target itself, or its direction,
 * once it is within reach, so repeated steps settle instead of circling it.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/euler_angles.hpp>

namespace eng::math {

Quat euler(const Vec3& d) {
    // Z first, then X, then Y (yaw · pitch · roll).
    return glm::quat_cast(glm::eulerAngleYXZ(d.y * Deg2Rad, d.x * Deg2Rad, d.z * Deg2Rad));
}

static float wrap360(float a) {
    a = std::fmod(a, 360.f);
    if (a < 0) a += 360.f;
    // A tiny negative angle plus 360 can round to 360 itself; this snaps it to 0 and keeps the
    // result below 360. -90 gives 270.
    if (a >= 359.9999f) a = 0;
    return a;
}

Vec3 eulerAngles(const Quat& q) {
    float x = 0, y = 0, z = 0;
    glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(q)), y, x, z);
    return {wrap360(x * Rad2Deg), wrap360(y * Rad2Deg), wrap360(z * Rad2Deg)};
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
    if (glm::length(forward) < 1e-6f) return Quat(1, 0, 0, 0);
    Vec3 f = glm::normalize(forward);
    Vec3 u = up;
    // An up vector that is zero or nearly parallel to f spans no plane with it, so another axis
    // stands in: looking straight up, f.y is 1 and Z is used.
    if (glm::length(u) < 1e-6f || std::abs(glm::dot(f, glm::normalize(u))) > 0.9999f)
        u = std::abs(f.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
    // Local +Z along `forward` (left-handed, as the transforms are).
    return glm::normalize(glm::quatLookAtLH(f, u));
}

Vec3 rotateTowards(const Vec3& current, const Vec3& target, float maxRadians, float maxMagnitude) {
    float lc = glm::length(current), lt = glm::length(target);
    // A near-zero vector has no direction to turn, so the step becomes a straight move.
    if (lc < 1e-6f || lt < 1e-6f) return moveTowards(current, target, maxMagnitude);
    Vec3 a = current / lc, b = target / lt;
    float d = std::clamp(glm::dot(a, b), -1.f, 1.f);
    float ang = std::acos(d);
    float len = moveTowards(lc, lt, maxMagnitude);
    if (ang <= maxRadians || ang < 1e-6f) return b * len;
    Vec3 axis = glm::cross(a, b);
    // Opposite vectors have a zero cross product, so some axis perpendicular to a is picked, built
    // from whichever world axis is not close to a.
    if (glm::length(axis) < 1e-6f) {
        axis = glm::cross(a, std::abs(a.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0));
    }
    axis = glm::normalize(axis);
    Vec3 r = glm::angleAxis(maxRadians, axis) * a;
    return r * len;
}

float angle(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.f);
    // Angles under about 0.16 degrees count as 0, which makes the quaternion rotateTowards return
    // its target.
    return d > 0.999999f ? 0.f : 2.f * std::acos(d) * Rad2Deg;
}

float angle(const Vec3& a, const Vec3& b) {
    float den = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (den < 1e-12f) return 0;
    return std::acos(std::clamp(glm::dot(a, b) / den, -1.f, 1.f)) * Rad2Deg;
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float a = angle(from, to);
    if (a <= 0.f) return to;
    // With 90 degrees to go and a limit of 30, the fraction is 1/3.
    return glm::slerp(from, to, std::min(1.f, maxDegrees / a));
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    Vec3 d = target - current;
    float l = glm::length(d);
    if (l <= maxDelta || l < 1e-9f) return target;
    return current + d / l * maxDelta;
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
// Works for a falling range too: from 10 to 0, the value 4 gives -6 / -10 = 0.6.
float inverseLerp(float a, float b, float v) { return a == b ? 0.f : clamp01((v - a) / (b - a)); }

// Moves like a critically damped spring. The caller must keep velocity between calls, as each step
// reads and updates it.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * dt;
    float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float orig = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance the spring sees limits its speed; target is then moved to match, which
    // is why orig keeps the real one.
    change = std::clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the step passed the target: from 0 to 10 with out at 10.2, both sides are true and
    // out becomes 10.
    if ((orig - current > 0.f) == (out > orig)) {
        out = orig;
        velocity = (out - orig) / dt;
    }
    return out;
}

bool approximately(float a, float b) {
    // The tolerance is relative above magnitude 8 and a fixed 8e-6 below it, so values near 0 can
    // still match.
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-6f * 8);
}

} // namespace eng::math
