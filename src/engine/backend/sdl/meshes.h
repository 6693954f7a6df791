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

MeshData buildPrimitive(PrimitiveMesh mesh);

// A unit quad in XY (−0.5..0.5) facing −Z with uv 0..1; used for billboards
// and screen passes.
MeshData buildUnitQuad();

} // namespace eng::sdl
