#pragma once
// Draws one of the built-in primitive meshes with a material.
#include "engine/render/material.h"
#include "engine/render/render_components.h"

namespace eng {

// Built-in meshes, sized like the usual engine primitives: Cube 1×1×1,
// Sphere diameter 1, Capsule and Cylinder 1 wide and 2 high, Plane 10×10 in
// XZ facing +Y, Quad 1×1 in XY facing −Z (towards a camera looking along +Z).
enum class PrimitiveMesh { Cube, Sphere, Capsule, Cylinder, Plane, Quad };

class MeshRenderer : public Renderer {
    COMPONENT(MeshRenderer)
public:
    PrimitiveMesh mesh = PrimitiveMesh::Cube;
    Material material;
    // Drawn into the shadow map of a directional light that casts shadows.
    bool castShadow = true;
    // Darkened where the sun's shadow map shows a caster between it and the
    // sun. Off for what has a shadow of its own and need not pay for the
    // look-up on every pixel (the units on their blob shadows).
    bool receiveShadows = true;

    // Axis-aligned size of the mesh in its own space.
    static Vec3 meshSize(PrimitiveMesh m);
    Vec3 localBoundsSize() const { return meshSize(mesh); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

} // namespace eng

ENUM_NAMES(eng::PrimitiveMesh, {eng::PrimitiveMesh::Cube, "Cube"}, {eng::PrimitiveMesh::Sphere, "Sphere"},
           {eng::PrimitiveMesh::Capsule, "Capsule"}, {eng::PrimitiveMesh::Cylinder, "Cylinder"},
           {eng::PrimitiveMesh::Plane, "Plane"}, {eng::PrimitiveMesh::Quad, "Quad"})
