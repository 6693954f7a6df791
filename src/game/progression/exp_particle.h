#pragma once
// Experience as a particle stream: the particles fall for half a second,
// then float, and those within the pick-up radius of the fighter fly to it.
// The effect removes itself once its particles are gone. It adds no
// experience by itself.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/data/template.h"
#include "engine/render/particle_system.h"

namespace eng {
class CapsuleCollider;
}

namespace game {

class PlayerMovement;

class ExpParticle : public eng::Component {
    COMPONENT(ExpParticle)
public:
    eng::Ref<eng::ParticleSystem> particleSystem;
    eng::Ref<PlayerMovement> playerMovement;
    eng::Ref<eng::CapsuleCollider> capsuleCollider;
    int multiplyExp = 0;
    int maxParticlesCount = 0;
    int acquiredParticlesCount = 0;
    float timeElapsed = 0;
    float floatAmplitude = 0.2f;
    float floatFrequency = 2.0f;

    static std::shared_ptr<eng::Template> prefab;

    static constexpr float FallTime = 0.5f;

    static ExpParticle* Init(eng::Vec3 position, int maxParticles, int size);

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

private:
    void ParticlePass();
    std::vector<eng::Particle> particles_;
};

}  // namespace game
