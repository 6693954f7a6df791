/*
 * Spawns a particle effect and moves its particles by hand. Init instantiates the template and
 * sets colour and particle limit; Start binds the fighter's collider and plays the effect. On each
 * physics step ParticlePass copies the particles out, steers or floats them and writes them back.
 * FixedUpdate does nothing unless Start found a PlayerMovement.
 */
#include "game/progression/exp_particle.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/data/resources.h"
#include "engine/physics/collider.h"
#include "game/core/scene_search.h"
#include "game/player/player_movement.h"
#include "game/progression/attributes.h"

namespace game {

std::shared_ptr<eng::Template> ExpParticle::prefab;

namespace {
[[maybe_unused]] const bool g_reset = [] {
    eng::Runtime::addResetHook([] { ExpParticle::prefab.reset(); });
    return true;
}();
}  // namespace

void ExpParticle::describe(eng::ClassInfo<ExpParticle>& c) {
    c.field("particleSystem", &ExpParticle::particleSystem)
        .field("floatAmplitude", &ExpParticle::floatAmplitude)
        .field("floatFrequency", &ExpParticle::floatFrequency);
}
REGISTER_COMPONENT(ExpParticle)

ExpParticle* ExpParticle::Init(eng::Vec3 position, int maxParticles, int size) {
    if (!prefab) {
        prefab = eng::Resources::loadTemplate("ExpParticle");
        if (!prefab) {
            eng::Log::error("ExpParticle.Init: no template \"ExpParticle\"");
            return nullptr;
        }
    }
    eng::SceneObject* o = prefab->instantiate(position, eng::Quat(1, 0, 0, 0));
    auto* stream = o ? o->getComponent<ExpParticle>() : nullptr;
    if (!stream) {
        eng::Log::error("ExpParticle.Init: the template \"ExpParticle\" has no ExpParticle component");
        if (o) eng::SceneObject::destroy(o);
        return nullptr;
    }
    if (eng::ParticleSystem* ps = stream->particleSystem.get()) {
        ps->startColor = eng::ColorRange(eng::Color(0, 0.78f, 1, 1));
        // A negative count becomes 0 for the system, while maxParticlesCount keeps the number as
        // given.
        ps->maxParticles = std::max(0, maxParticles);
    }
    stream->multiplyExp = size;
    stream->maxParticlesCount = maxParticles;
    stream->acquiredParticlesCount = 0;
    return stream;
}

void ExpParticle::Awake() {
    if (!particleSystem) particleSystem = getComponent<eng::ParticleSystem>();
}

void ExpParticle::Start() {
    PlayerMovement* pm = findActiveComponent<PlayerMovement>();
    playerMovement = pm;
    if (!pm) {
        eng::Log::error("在场景中没有找到 PlayerMovement");
    } else {
        capsuleCollider = pm->getComponent<eng::CapsuleCollider>();
    }
    eng::ParticleSystem* ps = particleSystem.get();
    if (!ps) return;
    if (eng::CapsuleCollider* cap = capsuleCollider.get()) ps->trigger.setCollider(0, cap);
    ps->play();
}

void ExpParticle::FixedUpdate() {
    if (!playerMovement) return;
    ParticlePass();
    // The test fails once FallTime is reached, so gravity is switched off a single time.
    if (timeElapsed < FallTime) {
        timeElapsed += eng::Time::fixedDeltaTime;
        if (timeElapsed >= FallTime)
            if (eng::ParticleSystem* ps = particleSystem.get()) ps->gravityModifier = 0;
    }
}

void ExpParticle::ParticlePass() {
    eng::ParticleSystem* ps = particleSystem.get();
    const eng::CapsuleCollider* cap = capsuleCollider.get();
    if (!ps || !cap) return;
    // particles_ receives a copy, so changes take effect only through setParticles at the end.
    // Being a member, the buffer is reused from step to step.
    const int n = ps->getParticles(particles_);
    if (n == 0) {
        eng::SceneObject::destroy(gameObject());
        return;
    }
    const eng::Vec3 centre = cap->bounds().center;
    const float radius = Attributes::PickupRadius();
    for (int i = 0; i < n; ++i) {
        eng::Particle& p = particles_[static_cast<size_t>(i)];
        // The distance is measured in world space, to match the collider's bounds.
        const eng::Vec3 at = ps->worldPosition(p);
        const eng::Vec3 to = centre - at;
        const float d = glm::length(to);
        if (d < radius) {
            // The speed is 5 at any distance; right at the centre there is no direction to divide
            // out, so the particle stops.
            p.velocity = d > 1e-5f ? to / d * 5.0f : eng::Vec3(0);
        } else {
            const float age = p.startLifetime - p.remainingLifetime;
            // This is a rate, not an offset: with the default amplitude of 0.2 a particle drifts
            // at most 0.2 units a second up or down. Adding the index shifts the phase, so
            // neighbours do not bob together.
            p.position.y += std::sin(age * floatFrequency + static_cast<float>(i)) * floatAmplitude *
                            eng::Time::fixedDeltaTime;
        }
    }
    ps->setParticles(particles_.data(), n);
}

}  // namespace game
