/*
 * Pools and plays short bursts. Init hands out an idle pooled burst or builds one from the level's
 * template; activating it runs OnEnable, which restarts the timer and the effect. FixedUpdate then
 * scales the object on each physics step and deactivates it when the effect has died out, and that
 * inactive state is what marks it free for the next Init.
 */
#include "game/progression/exp_add_particle_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/render/particle_system.h"
#include "game/core/level_init.h"

namespace game {

std::vector<eng::Ref<ExpAddParticleManager>> ExpAddParticleManager::expPool;

namespace {
[[maybe_unused]] const bool g_reset = [] {
    eng::Runtime::addResetHook([] { ExpAddParticleManager::expPool.clear(); });
    return true;
}();
}  // namespace

void ExpAddParticleManager::describe(eng::ClassInfo<ExpAddParticleManager>& c) {
    c.field("particleSystem", &ExpAddParticleManager::particleSystem);
}
REGISTER_COMPONENT(ExpAddParticleManager)

ExpAddParticleManager* ExpAddParticleManager::Init(eng::SceneObject* game, eng::Vec3 center) {
    if (!game) return nullptr;
    for (const auto& r : expPool) {
        ExpAddParticleManager* b = r.get();
        if (b && !b->gameObject()->activeSelf() && !b->gameObject()->markedForDestroy()) {
            // Activation alone restarts the burst. A reused one is not moved: center applies to a
            // new burst only.
            b->gameObject()->setActive(true);
            return b;
        }
    }
    LevelInit* level = LevelInit::instance.get();
    if (!level || !level->expAddForce) {
        eng::Log::error("ExpAddParticleManager.Init: the level names no burst template (expAddForce)");
        return nullptr;
    }
    eng::SceneObject* o = level->expAddForce->instantiate(game);
    auto* burst = o ? o->getComponent<ExpAddParticleManager>() : nullptr;
    if (!burst) {
        eng::Log::error("ExpAddParticleManager.Init: the burst template has no ExpAddParticleManager");
        if (o) eng::SceneObject::destroy(o);
        return nullptr;
    }
    o->transform().setPosition(center);
    std::erase_if(expPool, [](const eng::Ref<ExpAddParticleManager>& r) { return !r.get(); });
    expPool.emplace_back(burst);
    o->setActive(true);
    return burst;
}

void ExpAddParticleManager::Awake() {
    if (!particleSystem) particleSystem = getComponent<eng::ParticleSystem>();
}

void ExpAddParticleManager::OnEnable() {
    eng::ParticleSystem* ps = particleSystem.get();
    if (!ps) return;
    // Playback speed shortens the effect: a duration of 2 at speed 4 gives 0.5 seconds. A speed of
    // 0 would divide by zero, so the plain duration is taken.
    duration = ps->simulationSpeed > 0 ? ps->duration / ps->simulationSpeed : ps->duration;
    timeElapsed = 0;
    ps->play();
}

void ExpAddParticleManager::FixedUpdate() {
    eng::ParticleSystem* ps = particleSystem.get();
    if (ps && ps->isAlive()) {
        const float t = duration > 0 ? std::clamp(timeElapsed / duration, 0.f, 1.f) : 1.f;
        // Halfway through, t is 0.5 and the scale 0.3; a zero duration goes straight to 0.5.
        const float s = 0.1f + (0.5f - 0.1f) * t;
        transform().setLocalScale({s, s, s});
        timeElapsed += eng::Time::fixedDeltaTime;
        return;
    }
    // Also reached when there is no particle system, so such a burst goes idle on its first step.
    gameObject()->setActive(false);
    timeElapsed = 0;
}

void ExpAddParticleManager::OnDestroy() { expPool.clear(); }

}  // namespace game
