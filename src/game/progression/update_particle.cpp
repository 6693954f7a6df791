#include "game/progression/update_particle.h"

#include "engine/core/time.h"
#include "engine/render/particle_system.h"
#include "game/fx/global_audio_player.h"

namespace game {

void UpdateParticle::describe(eng::ClassInfo<UpdateParticle>&) {}
REGISTER_COMPONENT(UpdateParticle)

void UpdateParticle::OnEnable() { GlobalAudioPlayer::PlaySFX("Up"); }

void UpdateParticle::Update() {
    if (!gathered_) {
        gathered_ = true;
        for (eng::ParticleSystem* ps : gameObject()->getComponentsInChildren<eng::ParticleSystem>(true))
            particleSystems.emplace_back(ps);
    }
    // The systems advance by game time on their own; what the time scale
    // held back is added here, so they move by the unscaled frame time.
    const float extra = eng::Time::unscaledDeltaTime() - eng::Time::deltaTime();
    if (extra <= 0) return;
    for (const auto& r : particleSystems)
        if (eng::ParticleSystem* ps = r.get()) ps->simulate(extra, false, false, true);
}

}  // namespace game
