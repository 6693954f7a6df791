/*
 * Builds the one error line for a refused number: the vector and quaternion overloads make their
 * text from the float one, notFiniteText sets it in the sentence, and reportNotFinite puts the
 * owner in front and logs it.
 */
#include "engine/core/finite_check.h"

#include <cmath>
#include <sstream>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace eng {

std::string finiteCheckValueText(float v) {
    // Spelled out by hand because a stream's own text for these can differ between libraries, for
    // instance by a sign on nan.
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    std::ostringstream s;
    s << v;
    return s.str();
}

std::string finiteCheckValueText(const Vec2& v) {
    return "(" + finiteCheckValueText(v.x) + ", " + finiteCheckValueText(v.y) + ")";
}

std::string finiteCheckValueText(const Vec3& v) {
    return "(" + finiteCheckValueText(v.x) + ", " + finiteCheckValueText(v.y) + ", " + finiteCheckValueText(v.z) +
           ")";
}

std::string finiteCheckValueText(const Quat& q) {
    return "(" + finiteCheckValueText(q.w) + ", " + finiteCheckValueText(q.x) + ", " + finiteCheckValueText(q.y) + ", " +
           finiteCheckValueText(q.z) + ")";
}

std::string notFiniteText(std::string_view what, const std::string& value, std::string_view outcome) {
    return std::string(what) + " is not a finite number (" + value + "); " + std::string(outcome);
}

void reportNotFinite(const std::string& owner, std::string_view what, const std::string& value,
                     std::string_view outcome) {
    Log::error(owner + ": " + notFiniteText(what, value, outcome));
}

std::string componentOwnerName(std::string_view type, const Component& c) {
    const SceneObject* o = c.gameObject();
    // A component with no object still gets a usable name, with "?" in place of the path.
    return std::string(type) + " on \"" + (o ? o->path() : std::string("?")) + "\"";
}

}  // namespace eng
