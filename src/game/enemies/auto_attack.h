#pragma once
// A hazard that, while it is in the scene, hits every living enemy every
// frame with an attack of 100 damage. With spareBosses it leaves the bosses
// of the level's waves alone, so a hazard cannot end a boss fight at a stroke.
#include "engine/core/component.h"

namespace game {

class AutoAttack : public eng::Component {
    COMPONENT(AutoAttack)
public:
    static constexpr int Damage = 100;
    bool spareBosses = false;

    void Update() override;
};

}  // namespace game
