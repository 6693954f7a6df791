/*
 * Describes a mesh renderer's data fields, gives the primitive sizes and keeps the renderer
 * registered with the render world while enabled. Enabling adds it to the current world; disabling
 * and destroying remove it through the stored world_ pointer.
 */
#include "engine/render/mesh_renderer.h"

namespace eng {

void MeshRenderer::describe(ClassInfo<MeshRenderer>& c) {
    c.inherit<Renderer>()
        .field("mesh", &MeshRenderer::mesh)
        .field("material", &MeshRenderer::material)
        .field("castShadow", &MeshRenderer::castShadow)
        .field("receiveShadows", &MeshRenderer::receiveShadows)
        // Shortcuts into the material, so a simple part reads {"mesh": "Cube", "color": [1, 0, 0]}.
        .field("color", [](MeshRenderer& r, const Json& j, LoadContext& ctx, std::string& err) {
            // Writes this one member in place, so the material's other settings keep their values.
            // The three shortcuts below work the same way.
            return readValue(r.material.color, j, ctx, err);
        })
        .field("texture", [](MeshRenderer& r, const Json& j, LoadContext& ctx, std::string& err) {
            return readValue(r.material.texture, j, ctx, err);
        })
        .field("lit", [](MeshRenderer& r, const Json& j, LoadContext& ctx, std::string& err) {
            return readValue(r.material.lit, j, ctx, err);
        })
        .field("emission", [](MeshRenderer& r, const Json& j, LoadContext& ctx, std::string& err) {
            return readValue(r.material.emission, j, ctx, err);
        });
}
REGISTER_COMPONENT(MeshRenderer)

Vec3 MeshRenderer::meshSize(PrimitiveMesh m) {
    switch (m) {
    case PrimitiveMesh::Cube: return {1, 1, 1};
    case PrimitiveMesh::Sphere: return {1, 1, 1};
    case PrimitiveMesh::Capsule: return {1, 2, 1};
    case PrimitiveMesh::Cylinder: return {1, 2, 1};
    case PrimitiveMesh::Plane: return {10, 0, 10};
    case PrimitiveMesh::Quad: return {1, 1, 0};
    }
    // Reached when the value matches no enumerator, for example after a cast from an integer.
    return {1, 1, 1};
}

void MeshRenderer::OnEnable() { RenderWorld::get().add(this); }
void MeshRenderer::OnDisable() {
    // Removal uses the stored world, so it does not look up the current one.
    if (world_) world_->remove(this);
}
void MeshRenderer::OnDestroy() {
    if (world_) world_->remove(this);
}

} // namespace eng
