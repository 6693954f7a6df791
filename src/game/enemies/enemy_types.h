#pragma once
// The enemy's view of the player's distance and the tactics it can be given.
#include <cstdint>

#include "engine/core/class_info.h"

namespace game {

enum class RANGE : int32_t { ATTACKRANGE = 0, CLOSERANGE = 1, MIDRANGE = 2, FARRANGE = 3 };

enum class ENEMYTACTIC : int32_t {
    ENGAGE = 0,              // walk in to attack distance
    KEEPCLOSEDISTANCE = 1,   // hold the close distance
    KEEPMEDIUMDISTANCE = 2,  // hold the medium distance
    KEEPFARDISTANCE = 3,     // hold the far distance
    STANDSTILL = 4,          // stay idle
};

}  // namespace game

ENUM_NAMES(game::RANGE, {game::RANGE::ATTACKRANGE, "ATTACKRANGE"}, {game::RANGE::CLOSERANGE, "CLOSERANGE"},
           {game::RANGE::MIDRANGE, "MIDRANGE"}, {game::RANGE::FARRANGE, "FARRANGE"})

ENUM_NAMES(game::ENEMYTACTIC, {game::ENEMYTACTIC::ENGAGE, "ENGAGE"},
           {game::ENEMYTACTIC::KEEPCLOSEDISTANCE, "KEEPCLOSEDISTANCE"},
           {game::ENEMYTACTIC::KEEPMEDIUMDISTANCE, "KEEPMEDIUMDISTANCE"},
           {game::ENEMYTACTIC::KEEPFARDISTANCE, "KEEPFARDISTANCE"}, {game::ENEMYTACTIC::STANDSTILL, "STANDSTILL"})
