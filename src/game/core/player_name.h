#pragma once
// The display name of a unit, shown by its health bar.
#include <string>

#include "engine/core/component.h"

namespace game {

class PlayerName : public eng::Component {
    COMPONENT(PlayerName)
public:
    std::string _name = "Player";
};

}  // namespace game
