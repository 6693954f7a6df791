#pragma once
// A hazard that, while it is in the scene, hits every living enemy every
// frame with an attack of 100 damage.
#include "engine/core/component.h"

namespace game {

class AutoAttack : public eng::Component {
    COMPONENT(AutoAttack)
public:
    static constexpr int Damage = 100;

    void Update() override;
};

}  // namespace game
