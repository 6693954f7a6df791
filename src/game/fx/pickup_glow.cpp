/*
 * Computes height and glow from game time each frame instead of adding up steps, so neither
 * drifts. Start records the model's resting position and each mesh's emission; Update writes
 * offsets from those records, and OnDisable writes the records back.
 */
#include "game/fx/pickup_glow.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_components.h"

namespace game {

void PickupGlow::describe(eng::ClassInfo<PickupGlow>& c) {
    c.field("modelName", &PickupGlow::modelName)
        .field("bobHeight", &PickupGlow::bobHeight)
        .field("bobSpeed", &PickupGlow::bobSpeed)
        .field("pulseSpeed", &PickupGlow::pulseSpeed)
        .field("glowColor", &PickupGlow::glowColor)
        .field("glowMin", &PickupGlow::glowMin);
}
REGISTER_COMPONENT(PickupGlow)

float PickupGlow::lift(float t, float height, float speed) {
    // 1 - cos runs from 0 to 2, so the half brings the lift to between 0 and height. With height
    // 0.07 it is 0 at t = 0 and 0.07 when t * speed reaches pi.
    const float v = height * 0.5f * (1 - std::cos(t * speed));
    return std::isfinite(v) ? v : 0.f;
}

float PickupGlow::pulse(float t, float speed, float low) {
    // With low at 0.35, the share starts at 0.35, passes 0.675 halfway up and peaks at 1.
    const float v = low + (1 - low) * 0.5f * (1 - std::cos(t * speed));
    return std::isfinite(v) ? v : low;
}

void PickupGlow::Start() {
    // Looks at direct children only; if several share the name, the last one is used.
    for (eng::Transform* c : transform().children())
        if (c->gameObject()->name() == modelName) model_ = c->gameObject();
    eng::SceneObject* m = model_.get();
    if (!m) {
        eng::Log::error("PickupGlow on \"" + gameObject()->name() + "\": no child \"" + modelName + "\"");
        return;
    }
    rest_ = m->transform().localPosition();
    std::vector<eng::Renderer*> found;
    eng::Renderers::collect(m, found);
    for (eng::Renderer* r : found)
        if (auto* mesh = dynamic_cast<eng::MeshRenderer*>(r)) lit_.push_back({eng::Ref<eng::MeshRenderer>(mesh), mesh->material.emission});
}

void PickupGlow::Update() {
    eng::SceneObject* m = model_.get();
    if (!m) return;
    const float t = eng::Time::time();
    m->transform().setLocalPosition(rest_ + eng::Vec3(0, lift(t, bobHeight, bobSpeed), 0));
    const float k = pulse(t, pulseSpeed, glowMin);
    // Adds to the saved emission, not the current one, which would grow brighter every frame.
    for (Lit& l : lit_)
        if (eng::MeshRenderer* r = l.renderer.get())
            r->material.emission = eng::Color(l.own.r + glowColor.r * k, l.own.g + glowColor.g * k,
                                              l.own.b + glowColor.b * k, l.own.a);
}

// Before Start has found a model, the list is empty and the reference null, so nothing is written.
void PickupGlow::OnDisable() {
    for (Lit& l : lit_)
        if (eng::MeshRenderer* r = l.renderer.get()) r->material.emission = l.own;
    if (eng::SceneObject* m = model_.get()) m->transform().setLocalPosition(rest_);
}

}  // namespace game
