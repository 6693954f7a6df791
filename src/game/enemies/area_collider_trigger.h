#pragma once
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "game/enemies/enemy_wave_system.h"

namespace game {

// Added to the area of a beaten wave: the fighter walking in starts the
// next wave, and the area goes. Only the first contact counts. A fighter
// who is already in the area or past it when the wave is beaten walks into
// nothing: the next wave starts at once.
class AreaColliderTrigger : public eng::Component {
    COMPONENT(AreaColliderTrigger)
public:
    eng::Ref<game::EnemyWaveSystem> EnemyWaveSystem;

    void Start() override;
    void OnTriggerEnter(eng::Collider* other) override;

private:
    void fire();
    bool fired_ = false;
};

}  // namespace game
