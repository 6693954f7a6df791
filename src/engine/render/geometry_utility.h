#pragma once
#include <array>

#include "engine/physics/bounds.h"
#include "engine/render/ray.h"

namespace eng {

class Camera;

class GeometryUtility {
public:
    // The six planes of the view volume, normals inward, in the order left,
    // right, bottom, top, near, far.
    static std::array<Plane, 6> calculateFrustumPlanes(const Camera& camera);
    static std::array<Plane, 6> calculateFrustumPlanes(const Mat4& worldToClip);
    // True when the box lies inside or touches the volume the planes bound
    // (conservative: a box near a corner outside may still count as inside).
    static bool testPlanesAabb(const std::array<Plane, 6>& planes, const Bounds& bounds);
    // True when the sphere lies inside or touches the volume (conservative in the same way).
    static bool testPlanesSphere(const std::array<Plane, 6>& planes, const Vec3& center, float radius);
};

}  // namespace eng
