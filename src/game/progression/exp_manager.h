#pragma once
// The experience store as the pick-up needs it: collected experience is
// added to the stored total under "playerExp". (The level curve, the bar and
// the level-up panel build on this.)
#include <string>

namespace game {

class ExpManager {
public:
    ExpManager() = delete;
    static constexpr const char* ExpKey = "playerExp";
    // Adds `exp` (0 or more) to the stored experience, saturating at the
    // largest int; a negative amount is refused with a log line.
    static void AddExp(int exp);
    static int StoredExp();
};

}  // namespace game
