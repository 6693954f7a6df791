/*
 * Builds the six view planes from a world-to-clip matrix and tests boxes and spheres against them.
 * The camera overload passes in the camera's view-projection matrix. Both tests reject a shape
 * once it lies wholly behind one plane.
 */
#include "engine/render/geometry_utility.h"

#include "engine/render/camera.h"

namespace eng {

std::array<Plane, 6> GeometryUtility::calculateFrustumPlanes(const Mat4& m) {
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // Clip space keeps -w <= x, y, z <= w. Rows add up to planes: x >= -w becomes r3 + r0.
    const Vec4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    std::array<Plane, 6> out;
    for (int i = 0; i < 6; ++i) {
        Vec3 n(raw[i]);
        float len = glm::length(n);
        // Unit normals make plane distances world units, which the sphere test compares with its
        // radius. A near-zero normal stays unscaled.
        if (len < 1e-12f) len = 1;
        out[static_cast<size_t>(i)] = Plane(n / len, raw[i].w / len);
    }
    return out;
}

std::array<Plane, 6> GeometryUtility::calculateFrustumPlanes(const Camera& camera) {
    return calculateFrustumPlanes(camera.viewProjectionMatrix());
}

bool GeometryUtility::testPlanesAabb(const std::array<Plane, 6>& planes, const Bounds& b) {
    for (const Plane& p : planes) {
        // The corner furthest along the normal; if even it is behind, the box is out.
        Vec3 far = b.center + Vec3(p.normal.x >= 0 ? b.extents.x : -b.extents.x,
                                   p.normal.y >= 0 ? b.extents.y : -b.extents.y,
                                   p.normal.z >= 0 ? b.extents.z : -b.extents.z);
        if (p.getDistanceToPoint(far) < 0) return false;
    }
    return true;
}

bool GeometryUtility::testPlanesSphere(const std::array<Plane, 6>& planes, const Vec3& c, float radius) {
    for (const Plane& p : planes)
        if (p.getDistanceToPoint(c) < -radius) return false;
    return true;
}

}  // namespace eng
