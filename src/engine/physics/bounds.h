/*
 * Keeps a box as centre and half size, and works out corners, containment, overlap and growth from
 * those two.
 */
#pragma once
// An axis-aligned box in world space, given by its centre and half size.
#include <algorithm>

#include "engine/core/math.h"

namespace eng {

struct Bounds {
    Vec3 center{0, 0, 0};
    Vec3 extents{0, 0, 0};  // half the size on each axis

    Bounds() = default;
    Bounds(const Vec3& c, const Vec3& size) : center(c), extents(size * 0.5f) {}
    static Bounds fromMinMax(const Vec3& mn, const Vec3& mx) { return Bounds((mn + mx) * 0.5f, mx - mn); }

    Vec3 size() const { return extents * 2.f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    bool contains(const Vec3& p) const {
        Vec3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    // The boxes overlap when, on each axis, their centres are no further apart than the summed
    // half sizes, so touching faces count.
    bool intersects(const Bounds& o) const {
        Vec3 d = glm::abs(o.center - center);
        Vec3 r = extents + o.extents;
        return d.x <= r.x && d.y <= r.y && d.z <= r.z;
    }
    // A default box is a point at the origin, which stays inside as it grows: adding (4, 0, 0)
    // gives centre (2, 0, 0) and extents (2, 0, 0).
    void encapsulate(const Vec3& p) { *this = fromMinMax(glm::min(min(), p), glm::max(max(), p)); }
    void encapsulate(const Bounds& b) { *this = fromMinMax(glm::min(min(), b.min()), glm::max(max(), b.max())); }
};

}  // namespace eng
