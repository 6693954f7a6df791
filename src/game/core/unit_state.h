#pragma once
// The state the player's fighter is in; its movement and combat components
// read and write the one field.
#include "engine/core/component.h"
#include "game/core/unit_types.h"

namespace game {

class UnitState : public eng::Component {
    COMPONENT(UnitState)
public:
    UNITSTATE currentState = UNITSTATE::IDLE;

    void SetState(UNITSTATE state) { currentState = state; }
};

}  // namespace game
