#pragma once
// The small burst shown on the fighter when a piece of experience reaches
// it: the burst grows from 0.1 to 0.5 over its effect's duration and then
// deactivates, staying in a class-wide pool for the next pick-up.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace eng {
class ParticleSystem;
}

namespace game {

class ExpAddParticleManager : public eng::Component {
    COMPONENT(ExpAddParticleManager)
public:
    float duration = 0;
    eng::Ref<eng::ParticleSystem> particleSystem;
    float timeElapsed = 0;

    static std::vector<eng::Ref<ExpAddParticleManager>> expPool;

    // Shows one burst on `game` (created at world `center` when new).
    static ExpAddParticleManager* Init(eng::SceneObject* game, eng::Vec3 center);

    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnDestroy() override;
};

}  // namespace game
