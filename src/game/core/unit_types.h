#pragma once
// The vocabulary every fighting unit shares: its states, facing directions,
// how weapons wear, and the names of attack kinds.
#include <cstdint>

#include "engine/core/class_info.h"

namespace game {

enum class UNITSTATE : int32_t {
    IDLE = 0,
    WALK = 1,
    JUMPING = 2,
    LAND = 3,
    JUMPKICK = 4,
    PUNCH = 5,
    KICK = 6,
    ATTACK = 7,
    DEFEND = 8,
    HIT = 9,
    DEATH = 10,
    THROW = 11,
    PICKUPITEM = 12,
    KNOCKDOWN = 13,
    KNOCKDOWNGROUNDED = 14,
    GROUNDPUNCH = 15,
    GROUNDKICK = 16,
    GROUNDHIT = 17,
    STANDUP = 18,
    USEWEAPON = 19,
};

// Facing. The horizontal values are also the sign along world X: a unit
// facing Right looks toward decreasing X (screen right is world -X).
enum class DIRECTION : int32_t {
    Right = -1,
    Left = 1,
    Up = 2,
    Down = -2,
};

// The value of a direction as a number to multiply offsets with.
// A launch (a jump, a knock-down) pushes up for as long as the unit is on
// the ground, and a unit pressed against a wall counts as on the ground: the
// push stops after this many physics steps whatever the ground check says.
constexpr int MaxLaunchSteps = 10;

inline float dirSign(DIRECTION d) { return static_cast<float>(static_cast<int32_t>(d)); }

enum class DEGENERATETYPE : int32_t {
    DEGENERATEONUSE = 0,  // a weapon wears with every use
    DEGENERATEONHIT = 1,  // a weapon wears only when a use hits something
};

enum class AttackType : int32_t {
    Default = 0,
    SoftPunch = 10,
    MediumPunch = 20,
    KnockDown = 30,
    SoftKick = 40,
    HardKick = 50,
    SpecialMove = 60,
    DeathBlow = 70,
};

// Linear search in a unit's state list (attack-able, hittable, ... states).
template <class List>
bool containsState(const List& list, UNITSTATE s) {
    for (auto v : list)
        if (v == s) return true;
    return false;
}

}  // namespace game

ENUM_NAMES(game::UNITSTATE, {game::UNITSTATE::IDLE, "IDLE"}, {game::UNITSTATE::WALK, "WALK"},
           {game::UNITSTATE::JUMPING, "JUMPING"}, {game::UNITSTATE::LAND, "LAND"},
           {game::UNITSTATE::JUMPKICK, "JUMPKICK"}, {game::UNITSTATE::PUNCH, "PUNCH"},
           {game::UNITSTATE::KICK, "KICK"}, {game::UNITSTATE::ATTACK, "ATTACK"},
           {game::UNITSTATE::DEFEND, "DEFEND"}, {game::UNITSTATE::HIT, "HIT"}, {game::UNITSTATE::DEATH, "DEATH"},
           {game::UNITSTATE::THROW, "THROW"}, {game::UNITSTATE::PICKUPITEM, "PICKUPITEM"},
           {game::UNITSTATE::KNOCKDOWN, "KNOCKDOWN"}, {game::UNITSTATE::KNOCKDOWNGROUNDED, "KNOCKDOWNGROUNDED"},
           {game::UNITSTATE::GROUNDPUNCH, "GROUNDPUNCH"}, {game::UNITSTATE::GROUNDKICK, "GROUNDKICK"},
           {game::UNITSTATE::GROUNDHIT, "GROUNDHIT"}, {game::UNITSTATE::STANDUP, "STANDUP"},
           {game::UNITSTATE::USEWEAPON, "USEWEAPON"})

ENUM_NAMES(game::DIRECTION, {game::DIRECTION::Right, "Right"}, {game::DIRECTION::Left, "Left"},
           {game::DIRECTION::Up, "Up"}, {game::DIRECTION::Down, "Down"})

ENUM_NAMES(game::DEGENERATETYPE, {game::DEGENERATETYPE::DEGENERATEONUSE, "DEGENERATEONUSE"},
           {game::DEGENERATETYPE::DEGENERATEONHIT, "DEGENERATEONHIT"})

ENUM_NAMES(game::AttackType, {game::AttackType::Default, "Default"}, {game::AttackType::SoftPunch, "SoftPunch"},
           {game::AttackType::MediumPunch, "MediumPunch"}, {game::AttackType::KnockDown, "KnockDown"},
           {game::AttackType::SoftKick, "SoftKick"}, {game::AttackType::HardKick, "HardKick"},
           {game::AttackType::SpecialMove, "SpecialMove"}, {game::AttackType::DeathBlow, "DeathBlow"})
