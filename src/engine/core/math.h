#pragma once
// Vector types and the few helpers the engine's conventions need.
// Conventions: +Y up, local +Z forward, local +X right; rotations are
// quaternions; euler angles are degrees applied Z, then X, then Y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    static Color lerp(const Color& a, const Color& b, float t);
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

inline Color Color::lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace math {
constexpr float Deg2Rad = 0.017453292519943295f;
constexpr float Rad2Deg = 57.29577951308232f;

Quat euler(const Vec3& degrees);
Vec3 eulerAngles(const Quat& q);                       // degrees in [0, 360)
Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
// Rotates `current` towards `target` by at most maxRadians (and changes length by at most maxMagnitude).
Vec3 rotateTowards(const Vec3& current, const Vec3& target, float maxRadians, float maxMagnitude);
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);
float angle(const Quat& a, const Quat& b);              // degrees
float angle(const Vec3& a, const Vec3& b);              // degrees
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta);
float moveTowards(float current, float target, float maxDelta);
float lerp(float a, float b, float t);                  // t clamped to [0,1]
float inverseLerp(float a, float b, float v);
float clamp01(float v);
float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt);
bool approximately(float a, float b);
} // namespace math

} // namespace eng
