/*
 * Builds vertex and index lists on the CPU, a fresh set on each call. A shape function fills its
 * own Builder and returns the data in it: round shapes describe a profile that revolve() sweeps
 * around Y, with disc() closing the cylinder's ends, while flat shapes place their corners
 * directly. Corners have to be added before the triangles that name them, since indices are the
 * positions vertex() returned. Shape code need not care about winding, because tri() settles it
 * from the normals.
 */
#include "engine/backend/sdl/meshes.h"

#include <cmath>

namespace eng::sdl {

namespace {
constexpr float Pi = 3.14159265358979f;

struct Builder {
    MeshData m;
    // Indices are 16-bit, so a mesh can hold at most 65536 vertices. The largest here, the full
    // capsule, has 10 rings of 17, or 170.
    uint16_t vertex(const Vec3& p, const Vec3& n, const Vec2& uv) {
        m.vertices.push_back({p, n, uv});
        return static_cast<uint16_t>(m.vertices.size() - 1);
    }
    // Adds a triangle, flipping it when its winding disagrees with the vertex
    // normals; triangles that collapse to a point (sphere poles) are skipped.
    void tri(uint16_t a, uint16_t b, uint16_t c) {
        const auto& A = m.vertices[a];
        const auto& B = m.vertices[b];
        const auto& C = m.vertices[c];
        Vec3 cr = glm::cross(B.position - A.position, C.position - A.position);
        // The cross product is twice the triangle's area in length. A tolerance is used because
        // sin(Pi) is not exactly zero in float, so a sphere's bottom ring is a tiny circle rather
        // than a point.
        if (glm::dot(cr, cr) < 1e-12f) return;
        Vec3 n = A.normal + B.normal + C.normal;
        if (glm::dot(cr, n) < 0) std::swap(b, c);
        m.indices.insert(m.indices.end(), {a, b, c});
    }
    // The corners go round the outline in order, and the diagonal is a-c. Each half is tested on
    // its own, so a quad with one side collapsed at a pole still yields one triangle.
    void quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
        tri(a, b, c);
        tri(a, c, d);
    }
};

// Rings of a surface of revolution around Y: each ring is (height, radius,
// normal y, normal radial scale, v). Consecutive rings are joined by quads.
struct Ring {
    float y, r, ny, nr, v;
};

// Each ring gets segments + 1 vertices: the last lies where the first does but has u = 1 instead
// of 0, so the texture meets at a seam rather than running backwards across the last quad.
void revolve(Builder& b, const std::vector<Ring>& rings, int segments) {
    uint16_t base = static_cast<uint16_t>(b.m.vertices.size());
    for (const Ring& ring : rings)
        for (int s = 0; s <= segments; ++s) {
            float u = static_cast<float>(s) / segments;
            float th = u * 2 * Pi;
            float cx = std::cos(th), sz = std::sin(th);
            b.vertex({ring.r * cx, ring.y, ring.r * sz}, glm::normalize(Vec3(ring.nr * cx, ring.ny, ring.nr * sz)),
                     {u, ring.v});
        }
    int row = segments + 1;
    for (size_t i = 0; i + 1 < rings.size(); ++i)
        for (int s = 0; s < segments; ++s) {
            // With 16 segments a row is 17 long, so ring 2, step 3 is base + 37. The base allows
            // for vertices already in the builder.
            auto at = [&](size_t ri, int si) { return static_cast<uint16_t>(base + ri * row + si); };
            b.quad(at(i, s), at(i, s + 1), at(i + 1, s + 1), at(i + 1, s));
        }
}

// The cap has its own rim vertices, since its normals point along Y. The sign of ny also decides
// which way tri() winds it.
void disc(Builder& b, float y, float radius, float ny, int segments) {
    uint16_t centre = b.vertex({0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
    uint16_t first = static_cast<uint16_t>(b.m.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        float th = static_cast<float>(s) / segments * 2 * Pi;
        float cx = std::cos(th), sz = std::sin(th);
        b.vertex({radius * cx, y, radius * sz}, {0, ny, 0}, {0.5f + 0.5f * cx, 0.5f + 0.5f * sz});
    }
    for (int s = 0; s < segments; ++s)
        b.tri(centre, static_cast<uint16_t>(first + s), static_cast<uint16_t>(first + s + 1));
}

// Corners are not shared between faces, as each face needs its own normal: 24 vertices and 36
// indices.
MeshData cube() {
    Builder b;
    // Each face: normal and the two in-plane axes.
    const Vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (auto& f : faces) {
        Vec3 n = f[0], u = f[1], v = f[2];
        Vec3 c = n * 0.5f;
        uint16_t a = b.vertex(c - u * 0.5f - v * 0.5f, n, {0, 0});
        uint16_t bb = b.vertex(c + u * 0.5f - v * 0.5f, n, {1, 0});
        uint16_t cc = b.vertex(c + u * 0.5f + v * 0.5f, n, {1, 1});
        uint16_t d = b.vertex(c - u * 0.5f + v * 0.5f, n, {0, 1});
        b.quad(a, bb, cc, d);
    }
    return b.m;
}

// The radius is 0.5, and phi runs from the top pole to the bottom one. At full detail i = 4 of 8
// is the equator: y about 0, radius 0.5, v 0.5.
MeshData sphere(int detail) {
    Builder b;
    const int rings = detail ? 4 : 8, segments = detail ? 8 : 16;
    std::vector<Ring> rs;
    for (int i = 0; i <= rings; ++i) {
        float phi = static_cast<float>(i) / rings * Pi;
        rs.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi), std::cos(phi), std::sin(phi),
                      1.f - static_cast<float>(i) / rings});
    }
    revolve(b, rs, segments);
    return b.m;
}

// Two half spheres of radius 0.5 centred at y = 0.5 and -0.5, 2 units high in all. Both loops emit
// an equator ring, and revolve() joining those two makes the straight wall.
MeshData capsule(int detail) {
    Builder b;
    const int half = detail ? 2 : 4, segments = detail ? 8 : 16;
    std::vector<Ring> rs;
    for (int i = 0; i <= half; ++i) {  // top cap, pole to equator
        float phi = static_cast<float>(i) / half * (Pi / 2);
        float y = 0.5f + 0.5f * std::cos(phi);
        rs.push_back({y, 0.5f * std::sin(phi), std::cos(phi), std::sin(phi), (y + 1) / 2});
    }
    for (int i = 0; i <= half; ++i) {  // bottom cap, equator to pole
        float phi = Pi / 2 + static_cast<float>(i) / half * (Pi / 2);
        float y = -0.5f + 0.5f * std::cos(phi);
        rs.push_back({y, 0.5f * std::sin(phi), std::cos(phi), std::sin(phi), (y + 1) / 2});
    }
    revolve(b, rs, segments);
    return b.m;
}

MeshData cylinder(int detail) {
    Builder b;
    const int segments = detail ? 8 : 16;
    revolve(b, {{1, 0.5f, 0, 1, 1}, {-1, 0.5f, 0, 1, 0}}, segments);
    disc(b, 1, 0.5f, 1, segments);
    disc(b, -1, 0.5f, -1, segments);
    return b.m;
}

// A 10 by 10 unit grid of 121 vertices facing up. Positions fall as uv rises: uv (0, 0) is at x =
// 5, z = 5.
MeshData plane() {
    Builder b;
    const int n = 10;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            float u = static_cast<float>(x) / n, v = static_cast<float>(z) / n;
            b.vertex({5 - 10 * u, 0, 5 - 10 * v}, {0, 1, 0}, {u, v});
        }
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            auto at = [&](int xi, int zi) { return static_cast<uint16_t>(zi * (n + 1) + xi); };
            b.quad(at(x, z), at(x + 1, z), at(x + 1, z + 1), at(x, z + 1));
        }
    return b.m;
}

}  // namespace

// The corners run anticlockwise in XY, whose cross product points to +Z, against the normal. So
// tri() flips both halves, giving a, d, c and a, e, d.
MeshData buildUnitQuad() {
    Builder b;
    uint16_t a = b.vertex({-0.5f, -0.5f, 0}, {0, 0, -1}, {0, 0});
    uint16_t c = b.vertex({0.5f, -0.5f, 0}, {0, 0, -1}, {1, 0});
    uint16_t d = b.vertex({0.5f, 0.5f, 0}, {0, 0, -1}, {1, 1});
    uint16_t e = b.vertex({-0.5f, 0.5f, 0}, {0, 0, -1}, {0, 1});
    b.quad(a, c, d, e);
    return b.m;
}

MeshData buildPrimitive(PrimitiveMesh mesh, int detail) {
    switch (mesh) {
    case PrimitiveMesh::Cube: return cube();
    case PrimitiveMesh::Sphere: return sphere(detail);
    case PrimitiveMesh::Capsule: return capsule(detail);
    case PrimitiveMesh::Cylinder: return cylinder(detail);
    case PrimitiveMesh::Plane: return plane();
    case PrimitiveMesh::Quad: return buildUnitQuad();
    }
    // Reached only by a value outside the enumerators, which then shows as a cube.
    return cube();
}

} // namespace eng::sdl
