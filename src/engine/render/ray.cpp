/*
 * Solves ray against plane; the constructor's distance is computed from the already normalised
 * member, not from its argument.
 */
#include "engine/render/ray.h"

#include <cmath>

namespace eng {

// ---- planes -------------------------------------------------------------------

Plane::Plane(const Vec3& n, const Vec3& point) : normal(glm::normalize(n)), distance(-glm::dot(normal, point)) {}

bool Plane::raycast(const Ray& ray, float& enter) const {
    float denom = glm::dot(normal, ray.direction);
    float num = -getDistanceToPoint(ray.origin);
    if (std::fabs(denom) < 1e-7f) {
        enter = 0;
        return false;
    }
    // With normal +Y and distance 0, an origin at y = 5 heading straight down gives -5 / -1 = 5.
    enter = num / denom;
    return enter > 0;
}

}  // namespace eng
