// The fighter's block in the middle of a turn: a block pressed while the body
// is still turning holds toward the side the fighter turns to, and (unless
// the fighter may turn while defending) stays on that side for as long as it
// is held, whatever the stick says.
#include <gtest/gtest.h>

#include <cmath>

#include "game/core/health_system.h"
#include "player_fixture.h"

using namespace game;

namespace playertest {
namespace {

// Which way the fighter's body points, by the sign of its forward's depth
// (facing Right looks along +Z, facing Left along -Z).
float bodyFacing(const eng::SceneObject* unit) { return unit->transform().forward().z; }

struct TurnBlockCase {
    const char* name;
    float startX;          // stick x held until the fighter faces that way
    float turnX;           // stick x pressed just before the block
    int turnFrames;        // frames the turn runs before the block is pressed
    float stickWhileHeld;  // stick x held while the block is held (0: none)
    bool canTurn;          // canTurnWhileDefending
    DIRECTION expectFacing;
    friend void PrintTo(const TurnBlockCase& c, std::ostream* os) { *os << c.name; }
};

class TurnBlock : public Arena, public ::testing::WithParamInterface<TurnBlockCase> {
protected:
    // Attackers one step to each side: +X is in front of a fighter facing
    // Left, -X in front of one facing Right.
    void setUp(bool canTurn) {
        load(std::string(R"("canTurnWhileDefending": )") + (canTurn ? "true" : "false"), "",
             target("AtPlusX", 1.2f) + ", " + target("AtMinusX", -1.2f));
    }
    DamageObject from(const char* name) {
        DamageObject d;
        d.damage = 3;
        d.inflictor = w.find(name);
        return d;
    }
};

TEST_P(TurnBlock, TheBlockHoldsTowardTheSideTurnedTo) {
    const TurnBlockCase& c = GetParam();
    setUp(c.canTurn);
    hold({c.startX, 0}, 40);  // turned fully and walked a little
    idle(10);
    hold({c.turnX, 0}, c.turnFrames);
    if (c.turnFrames > 0 && c.turnX != c.startX) {
        // The press really came mid-turn: the body points neither way yet.
        ASSERT_LT(std::abs(bodyFacing(unit)), 0.999f) << "the turn was already over";
    }
    InputManager::defendKeyDown = true;
    idle(3);  // the block is held before the stick moves
    for (int i = 0; i < 20; ++i) {
        InputManager::InputEvent({c.stickWhileHeld, 0});
        w.step();
    }
    // A last stick event with no frame after it, as the attack may land
    // between the input and the fighter's next update.
    InputManager::InputEvent({c.stickWhileHeld, 0});
    ASSERT_EQ(state(), UNITSTATE::DEFEND);
    EXPECT_EQ(combat->currentDirection, c.expectFacing);
    EXPECT_EQ(move->currentDirection, c.expectFacing);
    EXPECT_NEAR(bodyFacing(unit), c.expectFacing == DIRECTION::Right ? 1.f : -1.f, 1e-3f);

    auto* hp = unit->getComponent<HealthSystem>();
    ASSERT_NE(hp, nullptr);
    const int full = hp->CurrentHp;
    const char* front = c.expectFacing == DIRECTION::Left ? "AtPlusX" : "AtMinusX";
    const char* back = c.expectFacing == DIRECTION::Left ? "AtMinusX" : "AtPlusX";
    combat->Hit(from(front));
    EXPECT_EQ(hp->CurrentHp, full) << "an attack from the side faced is blocked";
    EXPECT_EQ(state(), UNITSTATE::DEFEND);
    w.stepSeconds(0.3f);  // past the hit threshold
    InputManager::InputEvent({c.stickWhileHeld, 0});
    combat->Hit(from(back));
    EXPECT_EQ(hp->CurrentHp, full - 3) << "an attack from behind lands";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TurnBlock,
    ::testing::Values(
        TurnBlockCase{"Standing", -1, -1, 0, 0, false, DIRECTION::Left},
        TurnBlockCase{"EarlyInATurnToTheLeft", 1, -1, 2, 0, false, DIRECTION::Left},
        TurnBlockCase{"MidTurnToTheLeft", 1, -1, 5, 0, false, DIRECTION::Left},
        TurnBlockCase{"EarlyInATurnToTheRight", -1, 1, 2, 0, false, DIRECTION::Right},
        TurnBlockCase{"MidTurnToTheRight", -1, 1, 5, 0, false, DIRECTION::Right},
        TurnBlockCase{"LateInATurnToTheRight", -1, 1, 9, 0, false, DIRECTION::Right},
        TurnBlockCase{"HeldAgainstTheStick", 1, 1, 0, -1, false, DIRECTION::Right},
        TurnBlockCase{"MidTurnHeldAgainstTheStick", 1, -1, 4, 1, false, DIRECTION::Left},
        TurnBlockCase{"TurnsWithTheStickWhenAllowed", 1, 1, 0, -1, true, DIRECTION::Left}),
    CaseName());

// Letting go of the block after a turn while defending leaves the fighter
// facing the side he blocked toward, not turning back to an older one.
TEST_F(TurnBlock, AfterTheBlockTheFighterKeepsTheSideHeBlockedToward) {
    setUp(true);
    hold({1, 0}, 40);
    InputManager::defendKeyDown = true;
    idle(3);
    hold({-1, 0}, 20);
    ASSERT_EQ(combat->currentDirection, DIRECTION::Left);
    InputManager::defendKeyDown = false;
    idle(30);
    EXPECT_EQ(move->currentDirection, DIRECTION::Left);
    EXPECT_NEAR(bodyFacing(unit), -1.f, 1e-3f);
}

}  // namespace
}  // namespace playertest
