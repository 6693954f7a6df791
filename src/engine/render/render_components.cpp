/*
 * Keeps the flat lists of live meshes, lights, blob shadows and trails that drawing code reads.
 * Components enter and leave through the add and remove overloads, and each one stores its own
 * slot, so a removal moves the last entry into the gap and list order is not stable. Finding
 * renderers below an object walks the scene tree instead, so it does not depend on these lists.
 */
#include "engine/render/render_components.h"

#include "engine/render/blob_shadow.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/trail_renderer.h"

namespace eng {

void Renderer::describe(ClassInfo<Renderer>& c) {
    // Goes through setEnabled() rather than a plain member; an unreadable value leaves the flag as
    // it was.
    c.field("enabled", [](Renderer& r, const Json& j, LoadContext& ctx, std::string& err) {
        bool on = true;
        if (!readValue(on, j, ctx, err)) return false;
        r.setEnabled(on);
        return true;
    });
}

RenderWorld::RenderWorld(Runtime&) {}

// Resets the back pointer and slot of whatever is still listed, so a component that outlives the
// world keeps no dangling pointer to it.
RenderWorld::~RenderWorld() {
    meshes_.detachAll();
    lights_.detachAll();
    shadows_.detachAll();
    trails_.detachAll();
}

RenderWorld& RenderWorld::get() { return Runtime::get().service<RenderWorld>(); }

const std::vector<MeshRenderer*>& RenderWorld::meshRenderers() const { return meshes_.items(); }
const std::vector<Light*>& RenderWorld::lights() const { return lights_.items(); }
const std::vector<BlobShadow*>& RenderWorld::blobShadows() const { return shadows_.items(); }
const std::vector<TrailRenderer*>& RenderWorld::trails() const { return trails_.items(); }

Light* RenderWorld::mainLight() const {
    Light* best = nullptr;
    // The strict > keeps the earlier entry on equal intensity, so a removal that reorders the list
    // can change which one wins.
    for (auto* l : lights_.items())
        if (l->type == LightType::Directional && (!best || l->intensity > best->intensity)) best = l;
    return best;
}

// The version rises even when the list ignores the call, as for a duplicate add.
void RenderWorld::add(MeshRenderer* r) { meshes_.add(r, this), ++version_; }
void RenderWorld::remove(MeshRenderer* r) { meshes_.remove(r), ++version_; }
void RenderWorld::add(Light* l) { lights_.add(l, this), ++version_; }
void RenderWorld::remove(Light* l) { lights_.remove(l), ++version_; }
void RenderWorld::add(BlobShadow* s) { shadows_.add(s, this), ++version_; }
void RenderWorld::remove(BlobShadow* s) { shadows_.remove(s), ++version_; }
// Trail changes leave the version alone.
void RenderWorld::add(TrailRenderer* t) { trails_.add(t, this); }
void RenderWorld::remove(TrailRenderer* t) { trails_.remove(t); }

void RenderSettings::describe(ClassInfo<RenderSettings>& c) { c.field("ambient", &RenderSettings::ambient); }
REGISTER_COMPONENT(RenderSettings)

void RenderSettings::OnEnable() { apply(); }
// Copies the value once: a later change to ambient needs another apply() to show.
void RenderSettings::apply() { RenderWorld::get().ambient = ambient; }

void Renderers::collect(const SceneObject* obj, std::vector<Renderer*>& out, bool includeDisabled) {
    if (!obj) return;
    for (auto& c : obj->components())
        if (auto* r = dynamic_cast<Renderer*>(c.get()); r && !r->isDestroyed() && (includeDisabled || r->enabled()))
            out.push_back(r);
    // Descends whatever the parent's state; parents land in out before their children.
    for (auto* t : obj->transform().children()) collect(t->gameObject(), out, includeDisabled);
}

std::vector<Renderer*> Renderers::inChildren(const SceneObject* obj, bool includeDisabled) {
    std::vector<Renderer*> out;
    collect(obj, out, includeDisabled);
    return out;
}

void Renderers::setEnabled(const std::vector<Renderer*>& list, bool on) {
    for (auto* r : list)
        if (r && !r->isDestroyed()) r->setEnabled(on);
}

} // namespace eng
