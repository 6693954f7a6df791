/*
 * Works out where an object's ground disc lies, how large and dark it is, and whether it shows.
 * The getters all go through update(), which keeps the last ground search in search_ and repeats
 * it only when one of its inputs differs, then derives disc_ afresh from the current settings.
 * OnEnable registers the shadow with the render world, and OnDisable and OnDestroy take it out.
 */
#include "engine/render/blob_shadow.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/physics/physics.h"

namespace eng {

namespace {
// Shared by all shadows; while it is null, update() uses the physics ray.
BlobShadow::GroundProbe g_probe = nullptr;
}

// Needs no refresh of the shadows: each one compares the probe it last used and searches again at
// its next read.
void BlobShadow::setGroundProbe(GroundProbe probe) { g_probe = probe; }

void BlobShadow::describe(ClassInfo<BlobShadow>& c) {
    c.inherit<Renderer>()
        .field("size", &BlobShadow::size)
        .field("opacity", &BlobShadow::opacity)
        .field("maxDistance", &BlobShadow::maxDistance)
        .field("fadeHeight", &BlobShadow::fadeHeight)
        .field("groundMask", [](BlobShadow& b, const Json& j, LoadContext& ctx, std::string& err) {
            // A mask number, or layer names.
            if (j.is_array()) {
                // Gathered in a local so that a bad name leaves groundMask as it was. Layers 0 and
                // 3 give 1 + 8 = 9; an empty list gives 0.
                LayerMask m = 0;
                for (auto& n : j) {
                    if (!n.is_string()) return err = "expected layer names", false;
                    int l = Layers::nameToLayer(n.get<std::string>());
                    if (l < 0) return err = "unknown layer \"" + n.get<std::string>() + "\"", false;
                    m |= LayerMask(1) << l;
                }
                b.groundMask = m;
                return true;
            }
            return readValue(b.groundMask, j, ctx, err);
        })
        .field("groundAtZero", &BlobShadow::groundAtZero)
        .field("offset", &BlobShadow::offset);
}
REGISTER_COMPONENT(BlobShadow)

void BlobShadow::refresh() { search_.valid = false; }

const BlobShadow::Disc& BlobShadow::update() const {
    const Transform& t = transform();
    const Vec3 from = t.position() + offset;
    Search& s = search_;
    // A changed offset shows up through from. Ground that moves under a still object changes none
    // of these, which is why refresh() exists.
    if (!s.valid || s.change != t.changeCount() || s.from != from || s.maxDistance != maxDistance ||
        s.mask != groundMask || s.atZero != groundAtZero || s.probe != g_probe) {
        s.valid = true;
        s.change = t.changeCount();
        s.from = from;
        s.maxDistance = maxDistance;
        s.mask = groundMask;
        s.atZero = groundAtZero;
        s.probe = g_probe;
        s.hit = false;
        s.groundY = 0;
        if (g_probe) {
            s.hit = g_probe(from, maxDistance, groundMask, s.groundY);
        } else {
            // Start a little above the object so ground at its feet is found.
            constexpr float lift = 0.5f;
            RaycastHit rh;
            // The lift is added to the length as well, so the reach below from stays maxDistance:
            // with 10, a ray of 10.5 starts 0.5 above and ends 10 below.
            if (Physics::raycast(from + Vec3(0, lift, 0), Vec3(0, -1, 0), rh, maxDistance + lift, groundMask,
                                 QueryTriggerInteraction::Ignore)) {
                s.hit = true;
                s.groundY = rh.point.y;
            }
            // The small tolerance keeps the shadow of an object that rounding has put just under y
            // = 0. This fallback is not used with a probe.
            if (!s.hit && groundAtZero && from.y >= -0.001f && from.y <= maxDistance) {
                s.hit = true;
                s.groundY = 0;
            }
        }
    }
    // Size and darkness follow the public settings every time (no ray needed).
    float h = std::max(0.f, from.y - s.groundY);
    // At height 2 with fadeHeight 4, k is 0.5: size 1 becomes 0.75 and opacity 0.5 becomes 0.25.
    // From height 4 up the opacity is 0 and the disc is hidden. A fadeHeight of 0 or less turns
    // the fall-off off.
    float k = fadeHeight > 0 ? std::clamp(h / fadeHeight, 0.f, 1.f) : 0.f;
    disc_.size = std::max(0.f, size) * (1.f - 0.5f * k);
    disc_.opacity = std::clamp(opacity, 0.f, 1.f) * (1.f - k);
    disc_.ground = Vec3(from.x, s.groundY, from.z);
    disc_.visible = s.hit && disc_.opacity > 0.001f && disc_.size > 0;
    return disc_;
}

void BlobShadow::OnEnable() {
    RenderWorld::get().add(this);
    // The ground may have changed while the shadow was disabled, so the old result is dropped.
    refresh();
}
void BlobShadow::OnDisable() {
    if (world_) world_->remove(this);
}
void BlobShadow::OnDestroy() {
    if (world_) world_->remove(this);
}

} // namespace eng
