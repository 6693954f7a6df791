#pragma once
// What the screens tell of a fighter, read from his template's own data so
// that it follows every change of tuning. The portrait screen and the menu's
// character page both show these, in the order, words and ranges of the
// stored resource "UI/FighterStats":
//   Health  the most health (MaxHp x HpNumber of his HealthSystem),
//   Power   the mean damage of one attack of his punch and kick chains,
//   Rate    attacks a second in those chains (their count over the sum of
//           their durations): quick hands,
//   Speed   his walking speed,
//   Reach   the mean reach of those attacks (distance to the hit box's centre
//           plus half its size).
// A bar's fill is (value - lo) / (hi - lo) of its range, clamped to 0..1.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/math.h"
#include "engine/data/template.h"

namespace game {

enum class FighterStat : int32_t { Health = 0, Power = 1, Rate = 2, Speed = 3, Reach = 4 };

struct FighterStats {
    float health = 0, power = 0, rate = 0, speed = 0, reach = 0;
    bool complete = false;  // every value was found in the data

    // Reads the values from a fighter template; what is missing stays 0,
    // `complete` is false and `why` says what was missing.
    static FighterStats Read(const eng::Template& fighter, std::string& why);
    float value(FighterStat s) const;
    static float Fill(float value, const eng::Vec2& range);
};

// One line of the screens' account: which value, its words and its range.
struct FighterStatRow {
    FighterStat stat = FighterStat::Health;
    std::string zh, en;
    eng::Vec2 range{0, 1};
    static void describe(eng::ClassInfo<FighterStatRow>& c);
};

struct FighterStatRows {
    std::vector<FighterStatRow> rows;
    static void describe(eng::ClassInfo<FighterStatRows>& c);
    // The rows of "UI/FighterStats"; none, with an error line, when it
    // cannot be read.
    static std::vector<FighterStatRow> Shown();
};

}  // namespace game

ENUM_NAMES(game::FighterStat, {game::FighterStat::Health, "Health"}, {game::FighterStat::Power, "Power"},
           {game::FighterStat::Rate, "Rate"}, {game::FighterStat::Speed, "Speed"},
           {game::FighterStat::Reach, "Reach"})
