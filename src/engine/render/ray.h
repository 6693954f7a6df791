#pragma once
// A ray and a plane: the geometry of picking and of view volumes.
#include "engine/core/math.h"

namespace eng {

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};  // unit length
    Vec3 getPoint(float distance) const { return origin + direction * distance; }
};

// dot(normal, p) + distance == 0 on the plane; the normal side is positive.
struct Plane {
    Vec3 normal{0, 1, 0};
    float distance = 0;
    Plane() = default;
    Plane(const Vec3& n, float d) : normal(n), distance(d) {}
    Plane(const Vec3& n, const Vec3& point);
    float getDistanceToPoint(const Vec3& p) const { return glm::dot(normal, p) + distance; }
    bool getSide(const Vec3& p) const { return getDistanceToPoint(p) > 0; }
    // Distance along the ray to the plane; false when parallel or behind.
    bool raycast(const Ray& ray, float& enter) const;
};

}  // namespace eng
