#pragma once
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "game/enemies/enemy_wave_system.h"

namespace game {

// Added to the area of a beaten wave: the fighter walking in starts the
// next wave, and the area goes. Only the first contact counts.
class AreaColliderTrigger : public eng::Component {
    COMPONENT(AreaColliderTrigger)
public:
    eng::Ref<game::EnemyWaveSystem> EnemyWaveSystem;

    void OnTriggerEnter(eng::Collider* other) override;

private:
    bool fired_ = false;
};

}  // namespace game
