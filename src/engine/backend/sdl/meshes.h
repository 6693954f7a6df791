#pragma once
// The built-in primitive meshes as CPU data: position, normal and texture
// coordinate per vertex, 16-bit indices. Triangles are wound so that
// cross(b − a, c − a) points out of the surface.
#include <cstdint>
#include <vector>

#include "engine/render/mesh_renderer.h"

namespace eng::sdl {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
};

// detail 0 is the full mesh; detail 1 a coarser one of the round meshes
// (sphere, capsule, cylinder) for parts that cover few pixels. Flat meshes
// have one detail.
MeshData buildPrimitive(PrimitiveMesh mesh, int detail = 0);
inline bool hasCoarseDetail(PrimitiveMesh m) {
    return m == PrimitiveMesh::Sphere || m == PrimitiveMesh::Capsule || m == PrimitiveMesh::Cylinder;
}

// A unit quad in XY (−0.5..0.5) facing −Z with uv 0..1; used for billboards
// and screen passes.
MeshData buildUnitQuad();

} // namespace eng::sdl
