#pragma once
// The one guard of setters that need a finite number. A NaN or an infinity
// is refused with one error line of one form,
//     <owner>: <what> is not a finite number (<value>); <outcome>
// and the setter leaves its state as it was. The owner's name is made only
// when a value is refused, so the guard costs nothing on the good path.
#include <cmath>
#include <concepts>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace eng {

class Component;

inline bool isFinite(float v) { return std::isfinite(v); }
inline bool isFinite(const Vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
inline bool isFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool isFinite(const Quat& q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

std::string finiteCheckValueText(float v);
std::string finiteCheckValueText(const Vec2& v);
std::string finiteCheckValueText(const Vec3& v);
std::string finiteCheckValueText(const Quat& q);  // (w, x, y, z)
// "<what> is not a finite number (<value>); <outcome>": the line without its owner.
std::string notFiniteText(std::string_view what, const std::string& value, std::string_view outcome);
template <class V>
std::string notFiniteText(std::string_view what, const V& v, std::string_view outcome = "ignored") {
    return notFiniteText(what, finiteCheckValueText(v), outcome);
}
void reportNotFinite(const std::string& owner, std::string_view what, const std::string& value,
                     std::string_view outcome);
// How a component names itself in these lines: `<type> on "<path>"`.
std::string componentOwnerName(std::string_view type, const Component& c);

// True when `v` is finite; otherwise the error line (owner() names who was
// given the value) and false.
template <class V, class Owner>
    requires std::invocable<const Owner&>
bool checkFinite(const V& v, const Owner& owner, std::string_view what, std::string_view outcome = "ignored") {
    if (isFinite(v)) return true;
    reportNotFinite(owner(), what, finiteCheckValueText(v), outcome);
    return false;
}

// The same for a component's setter: the line names `<type> on "<path>"`.
template <class V>
bool checkFinite(const V& v, const Component& owner, std::string_view type, std::string_view what,
                 std::string_view outcome = "ignored") {
    if (isFinite(v)) return true;
    reportNotFinite(componentOwnerName(type, owner), what, finiteCheckValueText(v), outcome);
    return false;
}

}  // namespace eng
