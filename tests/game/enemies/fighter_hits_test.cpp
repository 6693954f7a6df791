// Attacks reaching the fighter: the hit threshold, blocks in front and from
// behind, the run of hits that knocks down, hits in the air, hits while
// down, and death with the game-over screen after the wait and the fade.
#include <gtest/gtest.h>

#include <algorithm>

#include "../common/probes.h"
#include "enemy_fixture.h"
#include "game/core/input_manager.h"
#include "game/core/unit_state.h"

using namespace game;

namespace enemytest {
namespace {

// Drives the fighter's hit handling by passing damage records straight to PlayerCombat::Hit, so no
// enemy has to swing and the timing is the test's own. Each test first calls setUpStrip, which
// builds the scene and fills the shared pointers; from() then makes records whose inflictor is a
// named enemy, and that enemy's place decides front or behind. Results are read from the unit
// state, the health and the fake screen manager's call log. Time passes only when the world is
// stepped.
class FighterHits : public Strip {
protected:
    // Owned by the scene and null until setUpStrip has run.
    PlayerCombat* pc = nullptr;
    HealthSystem* hp = nullptr;
    gametest::FakeUIManager* ui = nullptr;

    // The defend key is static and outlives the test, so a key still held would carry over into
    // the next one. The base call is needed as well, since it resets the attributes.
    void TearDown() override {
        InputManager::defendKeyDown = false;
        Strip::TearDown();
    }
    // The fighter at x 0 facing screen right (-X); enemies at x -1 stand in
    // front of it, at x +1 behind it.
    void setUpStrip(const std::string& extra = "") {
        // With a sight distance of 0 the two enemies start no attacks of their own, so health
        // changes only through the records a test sends.
        std::string e = R"({"name": "Screens", "components": [{"type": "FakeUIManager"}]}, )" +
                        enemy("Front", -1.2f, -1.0f, R"("sightDistance": 0)") + ", " +
                        enemy("Back", 1.2f, -1.0f, R"("sightDistance": 0)");
        if (!extra.empty()) e += ", " + extra;
        load(e);
        pc = fighter->getComponent<PlayerCombat>();
        hp = fighter->getComponent<HealthSystem>();
        ui = w.find("Screens")->getComponent<gametest::FakeUIManager>();
        // A failed check returns from this helper before the null pointers are used below.
        ASSERT_TRUE(pc && hp && ui);
        pc->currentDirection = DIRECTION::Right;
        pc->TurnToDir(DIRECTION::Right);
        w.stepSeconds(0.5f);
    }
    UNITSTATE state() const { return fighter->getComponent<UnitState>()->currentState; }
    DamageObject from(const std::string& who, int damage = 3) {
        DamageObject d(damage, w.find(who));
        d.hitSFX = "PunchHit";
        return d;
    }
    // The key stays down until TearDown; the three frames let the fighter enter its defending
    // state.
    void defend() {
        InputManager::defendKeyDown = true;
        w.step(3);
    }
};

// Brackets the threshold from both sides: a hit 0.1 s after the first is dropped, one 0.25 s after
// it counts. With 3 damage each, three hits therefore cost 6.
TEST_F(FighterHits, ASecondAttackWithinTheThresholdIsIgnored) {
    setUpStrip();
    const int full = hp->CurrentHp;
    pc->Hit(from("Front"));
    w.stepSeconds(0.1f);
    pc->Hit(from("Front"));
    EXPECT_EQ(hp->CurrentHp, full - 3);
    w.stepSeconds(0.15f);
    pc->Hit(from("Front"));
    EXPECT_EQ(hp->CurrentHp, full - 6) << "0.25 s after the first the next counts";
}

struct BlockCase {
    const char* name;
    const char* attacker;
    bool fromBehindToo;
    bool override;
    bool blocked;
    // GoogleTest picks this up to print a failing case by its name rather than as raw bytes.
    friend void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }
};
class Blocks : public FighterHits, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(Blocks, ADefendingFighterBlocksWhatComesFromTheFront) {
    const BlockCase& c = GetParam();
    setUpStrip();
    pc->blockAttacksFromBehind = c.fromBehindToo;
    defend();
    ASSERT_EQ(state(), UNITSTATE::DEFEND);
    const int full = hp->CurrentHp;
    const float lastHit = pc->LastHitTime;
    DamageObject d = from(c.attacker);
    d.DefenceOverride = c.override;
    pc->Hit(d);
    if (c.blocked) {
        EXPECT_EQ(hp->CurrentHp, full);
        EXPECT_EQ(state(), UNITSTATE::DEFEND);
        EXPECT_FLOAT_EQ(pc->LastHitTime, lastHit) << "a block does not count as a hit";
        EXPECT_EQ(pc->hitKnockDownCount, 0);
        // Pushed away from the attacker.
        const float x0 = fighter->transform().position().x;
        w.stepSeconds(0.2f);
        const float moved = fighter->transform().position().x - x0;
        // The product is negative only if the fighter moved away from the attacker. With Front at
        // -1.2 and the fighter near 0 the second factor is about -1.2, so the move must be toward
        // +X; for Back the signs swap. Standing still gives 0 and fails too.
        EXPECT_LT(moved * (w.find(c.attacker)->transform().position().x - x0), 0.f) << moved;
    } else {
        EXPECT_EQ(hp->CurrentHp, full - 3);
        EXPECT_NE(state(), UNITSTATE::DEFEND);
    }
}

// Each of the last two cases changes one flag of an earlier one and flips its result:
// FromBehindWhenAllowed against FromBehind, DefenceOverride against InFront.
INSTANTIATE_TEST_SUITE_P(Cases, Blocks,
                         ::testing::Values(BlockCase{"InFront", "Front", false, false, true},
                                           BlockCase{"FromBehind", "Back", false, false, false},
                                           BlockCase{"FromBehindWhenAllowed", "Back", true, false, true},
                                           BlockCase{"DefenceOverride", "Front", false, true, false}),
                         CaseName());

struct RunCase {
    const char* name;
    float gap;        // seconds between the hits
    bool knockedDown; // by the third
    friend void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }
};
class HitRun : public FighterHits, public ::testing::WithParamInterface<RunCase> {};

TEST_P(HitRun, TheThirdQuickHitKnocksDown) {
    const RunCase& c = GetParam();
    setUpStrip();
    for (int i = 0; i < 3; ++i) {
        if (i) w.stepSeconds(c.gap);
        // The reaction to the previous hit has to end first, so the real spacing is at least the
        // gap and can be longer.
        ASSERT_TRUE(w.stepUntil([&] { return state() == UNITSTATE::IDLE; }, 3.f));
        pc->Hit(from("Front", 1));
        if (i < 2) {
            EXPECT_EQ(state(), UNITSTATE::HIT) << "hit " << i + 1;
        }
    }
    if (c.knockedDown) {
        EXPECT_EQ(state(), UNITSTATE::KNOCKDOWN);
        EXPECT_EQ(pc->hitKnockDownCount, 0) << "the run starts again";
    } else {
        EXPECT_EQ(state(), UNITSTATE::HIT);
        // The pause ended the earlier run, so the third hit is counted as the first of a new one.
        EXPECT_EQ(pc->hitKnockDownCount, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HitRun,
                         ::testing::Values(RunCase{"Quick", 0.6f, true}, RunCase{"WithGaps", 2.1f, false}),
                         CaseName());

TEST_F(FighterHits, AHeavyHitKnocksDownAndTheFighterGetsUpAgainIgnoringHitsMeanwhile) {
    setUpStrip();
    // The record's own flag knocks down here, on the first hit, without a run of three.
    DamageObject heavy = from("Front", 2);
    heavy.knockDown = true;
    pc->Hit(heavy);
    ASSERT_EQ(state(), UNITSTATE::KNOCKDOWN);
    w.stepSeconds(0.3f);
    EXPECT_GT(fighter->transform().position().y, 0.1f) << "thrown up";
    EXPECT_GT(fighter->transform().position().x, 0.0f) << "away from the attacker in front (toward +X)";
    const int during = hp->CurrentHp;
    // 0.3 s have passed, more than the 0.25 s after which a standing fighter takes the next hit,
    // so it is the knock-down that drops this one.
    pc->Hit(from("Front"));
    EXPECT_EQ(hp->CurrentHp, during);
    ASSERT_TRUE(w.stepUntil([&] { return state() == UNITSTATE::STANDUP; }, 3.f));
    pc->Hit(from("Front"));
    EXPECT_EQ(hp->CurrentHp, during);
    EXPECT_TRUE(w.stepUntil([&] { return state() == UNITSTATE::IDLE; }, 1.f));
}

TEST_F(FighterHits, AHitInTheAirKnocksDown) {
    setUpStrip();
    InputManager::onCombatInputEvent.invoke(INPUTACTION::JUMP);
    w.stepSeconds(0.2f);
    ASSERT_EQ(state(), UNITSTATE::JUMPING);
    // A weak record without the knock-down flag: being in the air is what turns it into a
    // knock-down.
    pc->Hit(from("Front", 1));
    EXPECT_EQ(state(), UNITSTATE::KNOCKDOWN);
}

TEST_F(FighterHits, DeathPlaysNoHitStopsTheEnemiesAndShowsGameOverAfterTheFade) {
    setUpStrip();
    // Switched on by hand so that finding it off afterwards shows the death did it.
    ai("Front")->enableAI = true;
    // Damage equal to the health left is enough to kill and leaves exactly 0.
    pc->Hit(from("Front", hp->CurrentHp));
    EXPECT_TRUE(pc->isDead);
    EXPECT_EQ(state(), UNITSTATE::IDLE) << "no hit reaction";
    EXPECT_FALSE(ai("Front")->enableAI);
    w.stepSeconds(3.2f);
    // The two checks pin the screen's moment between 3.2 and 3.35 s after the killing hit, with
    // the fade already begun at the first. Exact counts of 1 also catch a sequence that starts
    // twice.
    EXPECT_EQ(std::count(ui->calls.begin(), ui->calls.end(), "show:GameOver:1"), 0);
    EXPECT_EQ(std::count(ui->calls.begin(), ui->calls.end(), "fadeOut:1.3"), 1);
    w.stepSeconds(0.15f);
    EXPECT_EQ(std::count(ui->calls.begin(), ui->calls.end(), "disableAll"), 1);
    EXPECT_EQ(std::count(ui->calls.begin(), ui->calls.end(), "show:GameOver:1"), 1);
    // Later attacks cost nothing more and start nothing.
    w.stepSeconds(0.3f);
    pc->Hit(from("Front"));
    EXPECT_EQ(hp->CurrentHp, 0);
    EXPECT_EQ(state(), UNITSTATE::IDLE);
}

}  // namespace
}  // namespace enemytest
