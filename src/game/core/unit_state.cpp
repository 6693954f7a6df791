/*
 * Registers the unit state component, exposing its field and setter by name.
 */
#include "game/core/unit_state.h"

namespace game {

void UnitState::describe(eng::ClassInfo<UnitState>& c) {
    c.field("currentState", &UnitState::currentState).operation("SetState", &UnitState::SetState);
}
REGISTER_COMPONENT(UnitState)

}  // namespace game
