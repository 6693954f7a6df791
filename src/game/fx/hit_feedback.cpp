/*
 * Gives a hit its visible weight. HitFeedback finds the unit roots, gets or adds the components
 * there and triggers them; HitFlash and HitStop then count down on game time in their own Update.
 * Each saves what it overrides when it begins and puts it back when time runs out or the component
 * is disabled.
 */
#include "game/fx/hit_feedback.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/phase_order.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_components.h"

namespace game {

void HitFlash::describe(eng::ClassInfo<HitFlash>& c) {
    c.field("duration", &HitFlash::duration).field("flashColor", &HitFlash::flashColor);
}
REGISTER_COMPONENT(HitFlash)

void HitFlash::Flash() {
    if (duration <= 0) return;
    // Emissions are saved only when no flash is running. Saving during one would record flashColor
    // as the mesh's own emission and leave the model lit for good.
    if (left_ <= 0) {
        saved_.clear();
        found_.clear();
        eng::Renderers::collect(gameObject(), found_);
        for (eng::Renderer* r : found_) {
            auto* mesh = dynamic_cast<eng::MeshRenderer*>(r);
            if (!mesh) continue;
            saved_.push_back({eng::Ref<eng::MeshRenderer>(mesh), mesh->material.emission});
            mesh->material.emission = flashColor;
        }
    }
    left_ = duration;
}

void HitFlash::Update() {
    if (left_ <= 0) return;
    left_ -= eng::Time::deltaTime();
    if (left_ <= 0) restore();
}

// Update cannot be relied on to finish the flash once the component is disabled, so the emissions
// are given back here.
void HitFlash::OnDisable() {
    if (left_ > 0) restore();
}

void HitFlash::restore() {
    left_ = 0;
    for (Saved& s : saved_)
        if (eng::MeshRenderer* m = s.renderer.get()) m->material.emission = s.emission;
    saved_.clear();
}

void HitStop::describe(eng::ClassInfo<HitStop>& c) { c.field("duration", &HitStop::duration); }
REGISTER_COMPONENT(HitStop)

void HitStop::Hold() { Hold(duration); }

void HitStop::Hold(float seconds) {
    if (!(seconds > 0)) return;  // also refuses NaN
    if (holding_) {
        // until_ is the time left, not a point in time. With 0.02 left, a new hold of 0.06 raises
        // it to 0.06; with 0.1 left it stays 0.1.
        until_ = std::max(until_, seconds);
        return;
    }
    holding_ = true;
    until_ = seconds;
    animator_ = gameObject()->getComponentInChildren<eng::Animator>();
    body_ = getComponent<eng::Rigidbody>();
    if (eng::Animator* a = animator_.get()) {
        // Reached only when no hold is running, so the saved speed is not the 0 written by an
        // earlier hold.
        animatorSpeed_ = a->speed;
        a->speed = 0;
    }
    if (eng::Rigidbody* b = body_.get()) {
        gravity_ = b->useGravity();
        keptVelocity_ = b->velocity();
        b->setUseGravity(false);
        b->setVelocity({0, 0, 0});
    }
    // Runs after the units' logic of each physics step and before the world
    // moves the bodies, so whatever the logic set this step is kept back.
    handler_ = eng::Runtime::get().addPhaseHandler(eng::Phase::PhysicsStep, [this] { holdBody(); },
                                                   eng::phase_order::HitStopHold);
}

void HitStop::holdBody() {
    eng::Rigidbody* b = body_.get();
    if (!b) return;
    const eng::Vec3 v = b->velocity();
    // Zero is what the hold itself writes, so it is not taken as a new velocity. If the logic sets
    // (0, 5, 0) during the hold, that replaces the kept value and is what release hands back.
    if (v != eng::Vec3(0)) keptVelocity_ = v;
    b->setVelocity({0, 0, 0});
}

// Counts frames of game time, so a slow-motion effect lengthens the hold too.
void HitStop::Update() {
    if (!holding_) return;
    until_ -= eng::Time::deltaTime();
    if (until_ <= 0) release();
}

void HitStop::OnDisable() {
    if (holding_) release();
}

void HitStop::release() {
    holding_ = false;
    until_ = 0;
    // The handler captures this object, so it must be removed before the component goes away.
    if (handler_ >= 0) eng::Runtime::get().removePhaseHandler(handler_);
    handler_ = -1;
    if (eng::Animator* a = animator_.get()) a->speed = animatorSpeed_;
    if (eng::Rigidbody* b = body_.get()) {
        b->setUseGravity(gravity_);
        b->setVelocity(keptVelocity_);
    }
    animator_ = nullptr;
    body_ = nullptr;
}

eng::SceneObject* HitFeedback::unitOf(eng::SceneObject* o) {
    for (eng::SceneObject* p = o; p; p = p->parent())
        if (p->getComponent<eng::Rigidbody>()) return p;
    return o;
}

namespace {
template <class T>
T* onUnit(eng::SceneObject* o) {
    if (!o) return nullptr;
    T* c = o->getComponent<T>();
    // A component added here runs with the default durations from its class.
    return c ? c : o->addComponent<T>();
}

void hold(eng::SceneObject* a, eng::SceneObject* b) {
    a = HitFeedback::unitOf(a);
    b = HitFeedback::unitOf(b);
    if (HitStop* s = onUnit<HitStop>(a)) s->Hold();
    // When both objects belong to the same unit, one hold is enough.
    if (b != a)
        if (HitStop* s = onUnit<HitStop>(b)) s->Hold();
}
}  // namespace

void HitFeedback::Landed(eng::SceneObject* target, eng::SceneObject* attacker) {
    if (HitFlash* f = onUnit<HitFlash>(unitOf(target))) f->Flash();
    hold(target, attacker);
}

void HitFeedback::Blocked(eng::SceneObject* target, eng::SceneObject* attacker) { hold(target, attacker); }

}  // namespace game
