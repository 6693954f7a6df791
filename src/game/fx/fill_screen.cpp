/*
 * Measures the camera's near-plane view and the mesh's size in world units, once at start, and
 * multiplies the local scale by the ratio on x and y. Later camera changes are not followed.
 */
#include "game/fx/fill_screen.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"

namespace game {

void FillScreen::describe(eng::ClassInfo<FillScreen>&) {}
REGISTER_COMPONENT(FillScreen)

namespace {
// A mesh with no extent along an axis (a quad's depth) cannot be stretched to anything.
float factor(float view, float size) { return size > 0 && size < view ? view / size : 1.0f; }
}  // namespace

void FillScreen::Start() {
    eng::Camera* cam = eng::Camera::main();
    if (!cam) {
        eng::Log::info("FillScreen on \"" + gameObject()->name() + "\": no main camera; the mesh keeps its size");
        return;
    }
    const float d = cam->nearClipPlane;
    // Difference of two opposite view corners, so a component can be negative; factor then returns
    // 1.
    const eng::Vec3 view = cam->viewportToWorldPoint({1, 1, d}) - cam->viewportToWorldPoint({0, 0, d});
    eng::MeshRenderer* mesh = getComponent<eng::MeshRenderer>();
    if (!mesh) return;
    const eng::Vec3 size = mesh->localBoundsSize() * transform().lossyScale();
    // A view 4 wide over a mesh 2 wide gives 2, while a mesh 5 wide gives 1.
    const eng::Vec3 f(factor(view.x, size.x), factor(view.y, size.y), 1);
    transform().setLocalScale(transform().localScale() * f);
}

}  // namespace game
