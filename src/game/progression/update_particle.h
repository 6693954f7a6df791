#pragma once
// Keeps the particle effects of its object (and its children) moving while
// the game is paused: each frame they are brought forward to the unscaled
// frame time. Plays "Up" when enabled.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace eng {
class ParticleSystem;
}

namespace game {

class UpdateParticle : public eng::Component {
    COMPONENT(UpdateParticle)
public:
    std::vector<eng::Ref<eng::ParticleSystem>> particleSystems;

    void OnEnable() override;
    void Update() override;

private:
    bool gathered_ = false;
};

}  // namespace game
