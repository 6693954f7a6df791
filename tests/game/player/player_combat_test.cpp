// The fighter's attacking side: combo chains and their window, buffering,
// the jump kick, ground attacks, attack speed and the hit check.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "game/enemies/enemy_ai.h"
#include "game/enemies/enemy_manager.h"
#include "player_fixture.h"

using namespace game;

namespace playertest {
namespace {

// Three punches and two kicks of 0.5 s with a 0.5 s window after each.
constexpr const char* Chains = R"(
    "PunchCombo": [
      {"animTrigger": "Punch1", "damage": 1, "duration": 0.5, "comboResetTime": 0.5, "CollSize": 0.8, "collDistance": 0.75, "collHeight": 1.0},
      {"animTrigger": "Punch2", "damage": 1, "duration": 0.5, "comboResetTime": 0.5, "CollSize": 0.8, "collDistance": 0.75, "collHeight": 1.0},
      {"animTrigger": "Punch3", "damage": 2, "duration": 0.5, "comboResetTime": 0.5, "CollSize": 0.8, "collDistance": 0.75, "collHeight": 1.0}],
    "KickCombo": [
      {"animTrigger": "Kick1", "damage": 1, "duration": 0.5, "comboResetTime": 0.5, "CollSize": 0.8, "collDistance": 0.75, "collHeight": 1.0},
      {"animTrigger": "Kick2", "damage": 2, "duration": 0.5, "comboResetTime": 0.5, "CollSize": 0.8, "collDistance": 0.75, "collHeight": 1.0}])";

class Combat : public Arena {
protected:
    // note() appends here; tests compare the whole list or its size.
    std::vector<std::string> started;  // triggers of the attacks started, in order
    const DamageObject* seen = nullptr;
    // Starts below any real time, so the first attack noted differs from it.
    float seenTime = -1;

    // `more` holds further JSON fields for the fighter's combat data and gets a comma in front
    // only when it is not empty, which keeps the JSON valid; `extra` holds scene objects. The 1.2
    // s of idling exceeds the 0.5 + 0.5 = 1.0 s window, so the first press of a test cannot be
    // taken for a continuation.
    void loadChains(const std::string& more = "", const std::string& extra = "") {
        load(std::string(Chains) + (more.empty() ? "" : ", " + more), "", extra);
        // Well past the first chain window measured from time 0.
        idleSeconds(1.2f);
    }
    // Steps frames, noting every attack that starts.
    void watch(int frames) {
        for (int i = 0; i < frames; ++i) {
            w.step();
            // Checked after every frame, because a buffered attack starts in the middle of
            // stepping and not at a press.
            note();
        }
    }
    // Compares the pair of record and start time with the last pair noted. The pointer alone would
    // not do: when Punch1 follows Punch1, both starts share one record and differ in time alone.
    void note() {
        if (combat->lastAttack && (combat->lastAttack != seen || combat->lastAttackTime != seenTime)) {
            seen = combat->lastAttack;
            seenTime = combat->lastAttackTime;
            started.push_back(seen->animTrigger);
        }
    }
    // Notes at once, so that a test can read `started` directly after the press, without stepping
    // another frame.
    void pressAndNote(INPUTACTION a) {
        press(a);
        note();
    }
};

// `continueOnHit` becomes the comboContinueOnHit field and `target` decides whether a dummy stands
// in reach; `expected` is the list of triggers these two must lead to. PrintTo makes gtest show
// the case's name in place of the raw bytes.
struct ChainCase {
    const char* name;
    bool continueOnHit;
    bool target;
    std::vector<std::string> expected;
    friend void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }
};

class ComboChain : public Combat, public ::testing::WithParamInterface<ChainCase> {};

// Punch pressed every 0.1 s: each press during a punch buffers the next entry.
TEST_P(ComboChain, PressesDuringPunchesPlayTheChainWhileItHits) {
    const ChainCase& c = GetParam();
    loadChains(std::string("\"comboContinueOnHit\": ") + (c.continueOnHit ? "true" : "false"),
               c.target ? target("Dummy", -0.9f) : "");
    // Stops as soon as three attacks are noted. The limit of 20 presses ends the loop when the
    // chain gets stuck, and the comparison below then reports the short list.
    for (int i = 0; i < 20 && started.size() < 3; ++i) {
        pressAndNote(INPUTACTION::PUNCH);
        watch(6);
    }
    EXPECT_EQ(started, c.expected);
}

// The four cases are all combinations of the two flags. The chain restarts in just one of them: a
// hit is required and there is nothing to hit.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComboChain,
    ::testing::Values(ChainCase{"HitsContinue", true, true, {"Punch1", "Punch2", "Punch3"}},
                      ChainCase{"MissesRestart", true, false, {"Punch1", "Punch1", "Punch1"}},
                      ChainCase{"MissesContinueWhenNotRequired", false, false, {"Punch1", "Punch2", "Punch3"}},
                      ChainCase{"HitsContinueWhenNotRequired", false, true, {"Punch1", "Punch2", "Punch3"}}),
    CaseName());

// No target is loaded, so the punch misses, and comboContinueOnHit keeps its default. The second
// press comes about 0.1 s in and is buffered. The punch ends after 0.5 / 0.8 = 0.625 s, and 6 + 40
// frames are about 0.77 s, so the checks run after the buffered press has been dropped.
TEST_F(Combat, AMissedPunchDropsTheBufferedOneAndReturnsToIdle) {
    loadChains();
    press(INPUTACTION::PUNCH);
    watch(6);
    press(INPUTACTION::PUNCH);
    EXPECT_TRUE(combat->continuePunchCombo);
    watch(40);  // Ready at 0.5 / 0.8 s
    EXPECT_EQ(state(), UNITSTATE::IDLE);
    EXPECT_FALSE(combat->continuePunchCombo);
    // The miss also sets the start time back to 0, which closes the chain window for the next
    // press.
    EXPECT_EQ(combat->lastAttackTime, 0);
}

// The first round starts Punch1 and buffers Punch2, the second buffers Punch3, and the presses of
// the third round fall into the last entry and start nothing. The final press comes about 0.625 s
// after Punch3 began, still inside its 1.0 s window, so Punch1 follows from the end of the chain
// and not from a window that ran out.
TEST_F(Combat, AfterTheLastEntryTheChainStartsOver) {
    loadChains("", target("Dummy", -0.9f));
    for (int i = 0; i < 3; ++i) {
        pressAndNote(INPUTACTION::PUNCH);
        watch(6);
        pressAndNote(INPUTACTION::PUNCH);
        // The condition has a side effect: it calls note() on each evaluation, so the chained
        // punch is recorded in the frame it starts and the size test sees it.
        w.stepUntil([&] {
            note();
            return state() == UNITSTATE::IDLE || started.size() > static_cast<size_t>(i + 1);
        });
    }
    w.stepUntil([&] { return state() == UNITSTATE::IDLE; });
    pressAndNote(INPUTACTION::PUNCH);
    ASSERT_EQ(started.size(), 4u);
    EXPECT_EQ(started.back(), "Punch1");
    // Read right after the fourth punch started and before its hit frame, so three hits are the
    // three punches of the chain.
    EXPECT_EQ(probe("Dummy")->hits, 3);
}

// `pressAt` has to lie after the end of the first punch, 0.5 / 0.8 = 0.625 s, because the test
// demands IDLE before the second press.
struct WindowCase {
    const char* name;
    float pressAt;  // seconds after the first punch started
    const char* expected;
    friend void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }
};

class ComboWindow : public Combat, public ::testing::WithParamInterface<WindowCase> {};

// The window is the start time + duration + comboResetTime (0.5 + 0.5 s), on
// the unscaled duration, whatever the attack speed.
TEST_P(ComboWindow, APressAfterTheAttackContinuesOnlyInsideTheWindow) {
    loadChains("", target("Dummy", -0.9f));
    pressAndNote(INPUTACTION::PUNCH);
    const float t0 = now();
    w.stepUntil([&] { return now() >= t0 + GetParam().pressAt; });
    // A press during the punch would be buffered, which is a different path from the window tested
    // here.
    ASSERT_EQ(state(), UNITSTATE::IDLE);
    pressAndNote(INPUTACTION::PUNCH);
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[1], GetParam().expected);
}

// The window closes 1.0 s after the start. Presses at 0.70 and 0.95 s continue with Punch2, those
// at 1.05 and 1.50 s start over. The pair around the limit leaves 0.05 s, three frames, on either
// side.
INSTANTIATE_TEST_SUITE_P(Cases, ComboWindow,
                         ::testing::Values(WindowCase{"Punch2At0_70s", 0.7f, "Punch2"},
                                           WindowCase{"Punch2At0_95s", 0.95f, "Punch2"},
                                           WindowCase{"Punch1At1_05s", 1.05f, "Punch1"},
                                           WindowCase{"Punch1At1_50s", 1.5f, "Punch1"}),
                         CaseName());

// `during` is the state of the first attack, which the second press must not change.
struct CrossCase {
    const char* name;
    INPUTACTION first, second;
    UNITSTATE during;
    friend void PrintTo(const CrossCase& c, std::ostream* os) { *os << c.name; }
};

class CrossPress : public Combat, public ::testing::WithParamInterface<CrossCase> {};

// The dummy is there so that the first attack hits: without it, a wrongly buffered press could be
// dropped as a miss and go unnoticed. After IDLE six more frames are watched, which catches an
// attack that starts late.
TEST_P(CrossPress, TheOtherButtonDuringAnAttackOnTheGroundDoesNothing) {
    loadChains("", target("Dummy", -0.9f));
    pressAndNote(GetParam().first);
    watch(6);
    pressAndNote(GetParam().second);
    EXPECT_EQ(state(), GetParam().during);
    EXPECT_FALSE(combat->continuePunchCombo);
    EXPECT_FALSE(combat->continueKickCombo);
    w.stepUntil([&] { return state() == UNITSTATE::IDLE; });
    watch(6);
    EXPECT_EQ(started.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, CrossPress,
                         ::testing::Values(CrossCase{"KickDuringPunch", INPUTACTION::PUNCH, INPUTACTION::KICK, UNITSTATE::PUNCH},
                                           CrossCase{"PunchDuringKick", INPUTACTION::KICK, INPUTACTION::PUNCH, UNITSTATE::KICK}),
                         CaseName());

TEST_F(Combat, KicksBufferLikePunches) {
    loadChains("", target("Dummy", -0.9f));
    pressAndNote(INPUTACTION::KICK);
    watch(6);
    pressAndNote(INPUTACTION::KICK);
    EXPECT_TRUE(combat->continueKickCombo);
    // Also stops at IDLE, so a lost buffer ends the wait early and the comparison below shows the
    // missing Kick2.
    w.stepUntil([&] {
        note();
        return started.size() == 2 || state() == UNITSTATE::IDLE;
    });
    EXPECT_EQ(started, (std::vector<std::string>{"Kick1", "Kick2"}));
    EXPECT_EQ(state(), UNITSTATE::KICK);
}

// `kick` is the trigger expected for a kick that follows one punch.
struct SwitchCase {
    const char* name;
    bool reset;
    const char* kick;
    friend void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }
};

class ChainSwitch : public Combat, public ::testing::WithParamInterface<SwitchCase> {};

// Both chains share one index: a kick after a punch takes the next entry
// unless switching restarts the chain.
TEST_P(ChainSwitch, AKickAfterAPunchInsideTheWindow) {
    loadChains(std::string("\"resetComboChainOnChangeCombo\": ") + (GetParam().reset ? "true" : "false"),
               target("Dummy", -0.9f));
    pressAndNote(INPUTACTION::PUNCH);
    // The punch is over after about 0.625 s, well before its window closes at 1.0 s, so the kick
    // counts as part of the running chain.
    w.stepUntil([&] { return state() == UNITSTATE::IDLE; });
    pressAndNote(INPUTACTION::KICK);
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[1], GetParam().kick);
}

// Punch1 is entry 0. With the reset the index returns to 0 and gives Kick1; without it the index
// moves on to 1 and gives Kick2.
INSTANTIATE_TEST_SUITE_P(Cases, ChainSwitch, ::testing::Values(SwitchCase{"ResetOnChange", true, "Kick1"}, SwitchCase{"SharedIndex", false, "Kick2"}),
                         CaseName());

class AttackSpeedLevel : public Combat, public ::testing::WithParamInterface<SpeedCase> {};

// The single entry lasts 1.0 s, so the time until the fighter leaves PUNCH is simply 1 / factor:
// 1.25 s at 0.8, about 0.56 s at 1.8 and 0.36 s at 2.8. The state changes on a frame boundary,
// hence a tolerance of one frame.
TEST_P(AttackSpeedLevel, ShortensTheTimeUntilReadyAndSpeedsTheClip) {
    Attributes::AttackSpeed = GetParam().level;
    load(R"("PunchCombo": [{"animTrigger": "Punch1", "damage": 1, "duration": 1.0, "CollSize": 0.8, "collDistance": 0.75, "collHeight": 1.0}])");
    press(INPUTACTION::PUNCH);
    const float t0 = now();
    EXPECT_FLOAT_EQ(ua->animator->getFloat("AttackSpeed"), GetParam().factor);
    ASSERT_TRUE(w.stepUntil([&] { return state() != UNITSTATE::PUNCH; }));
    EXPECT_NEAR(now() - t0, 1.0f / GetParam().factor, 1.0f / 60 + 1e-4f);
}

// The factor rises in steps of ten levels: level 9 still has the 0.8 of level 0, level 10 jumps to
// 1.8, and level 19 keeps that until level 20.
INSTANTIATE_TEST_SUITE_P(Levels, AttackSpeedLevel,
                         ::testing::Values(SpeedCase{"Level0", 0, 0.8f}, SpeedCase{"Level9", 9, 0.8f},
                                           SpeedCase{"Level10", 10, 1.8f}, SpeedCase{"Level19", 19, 1.8f},
                                           SpeedCase{"Level20", 20, 2.8f}),
                         CaseName());

// ---- jump kick -----------------------------------------------------------------------------

class JumpKick : public Arena {
protected:
    // Leaves the fighter in the air above 0.6 and still in JUMPING, the state from which a jump
    // kick is started. A failed ASSERT here returns from this helper and not from the test that
    // called it.
    void jumpAndRise() {
        press(INPUTACTION::JUMP);
        ASSERT_TRUE(w.stepUntil([&] { return !combat->isGrounded && unit->transform().position().y > 0.6f; }));
        ASSERT_EQ(state(), UNITSTATE::JUMPING);
    }
};

// Two targets stand in front, and both must have exactly one hit by the time the fighter lands.
// The second jump shows that the limits belong to one jump: a kick is accepted again, and Near's
// count goes from 1 to 2.
TEST_F(JumpKick, OncePerJumpAndEachTargetAtMostOnce) {
    load("", "", target("Near", -0.9f, 0.3f, 4) + ", " + target("Far", -1.2f, -0.3f, 4));
    jumpAndRise();
    press(INPUTACTION::PUNCH);
    EXPECT_EQ(state(), UNITSTATE::JUMPKICK);
    const float kickedAt = now();
    w.step(3);
    EXPECT_TRUE(ua->animator->getBool("JumpKickActive"));
    press(INPUTACTION::KICK);  // ignored: JUMPKICK accepts no attack
    // An accepted second press would have stored a later start time, at least three frames on.
    EXPECT_EQ(combat->lastAttackTime, kickedAt);
    ASSERT_TRUE(stepUntilState(UNITSTATE::LAND));
    EXPECT_EQ(probe("Near")->hits, 1);
    EXPECT_EQ(probe("Far")->hits, 1);
    EXPECT_FALSE(ua->animator->getBool("JumpKickActive"));

    ASSERT_TRUE(stepUntilState(UNITSTATE::IDLE));
    idle(5);
    jumpAndRise();
    press(INPUTACTION::KICK);
    EXPECT_EQ(state(), UNITSTATE::JUMPKICK) << "a new jump allows a new jump kick";
    ASSERT_TRUE(stepUntilState(UNITSTATE::LAND));
    EXPECT_EQ(probe("Near")->hits, 2);
}

TEST_F(JumpKick, StopsTheRiseAndTheFighterFallsFromWhereItKicked) {
    load();
    jumpAndRise();
    // The fighter has to be clearly rising first. A jump already near its top would pass the
    // checks below without the kick having done anything.
    ASSERT_GT(body->velocity().y, 1.f);
    press(INPUTACTION::PUNCH);
    w.step(2);
    EXPECT_LT(body->velocity().y, 0.5f);
    EXPECT_NEAR(body->velocity().x, 0, 1e-3f);
}

// ---- ground attacks ------------------------------------------------------------------------

struct GroundCase {
    const char* name;
    float enemyX;  // the fighter faces Right, toward -X
    // Chooses the enemy's state through layDown: KNOCKDOWNGROUNDED when true, IDLE when false.
    bool lying;
    INPUTACTION press;
    UNITSTATE expected;
    friend void PrintTo(const GroundCase& c, std::ostream* os) { *os << c.name; }
};

class GroundAttack : public Arena, public ::testing::WithParamInterface<GroundCase> {};

// An enemy of the registry that stands still (its AI is off) at x on the
// fighter's line; `name` names its object.
std::string idleEnemy(const std::string& name, float x) {
    // With the AI off and the values not randomized, the enemy stays where it is put and is the
    // same in every run.
    return R"({"name": ")" + name + R"(", "tag": "Enemy", "layer": "Enemy", "position": [)" + std::to_string(x) +
           R"(, 0, 0], "components": [{"type": "EnemyAI", "enableAI": false, "randomizeValues": false}],
              "children": [{"name": "Shadow"}]})";
}

// Sets the state directly; no knockdown is played, so the enemy keeps its position and its
// distance to the fighter.
void layDown(eng::SceneObject* enemy, bool lying) {
    enemy->getComponent<game::EnemyAI>()->enemyState = lying ? UNITSTATE::KNOCKDOWNGROUNDED : UNITSTATE::IDLE;
}

TEST_P(GroundAttack, OnlyForTheNearestEnemyInFrontLyingWithinReach) {
    const GroundCase& c = GetParam();
    load("", "", idleEnemy("Enemy", c.enemyX));
    layDown(w.find("Enemy"), c.lying);
    press(c.press);
    EXPECT_EQ(state(), c.expected);
}

// Each of the last four rows breaks one condition of the first two: the side, the lying state or
// the distance. The press is not lost then but becomes an ordinary punch or kick. Lying at 1.0 is
// within reach, at 1.55 it is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroundAttack,
    ::testing::Values(GroundCase{"PunchInFront", -1.0f, true, INPUTACTION::PUNCH, UNITSTATE::GROUNDPUNCH},
                      GroundCase{"KickInFront", -1.0f, true, INPUTACTION::KICK, UNITSTATE::GROUNDKICK},
                      GroundCase{"Behind", 1.0f, true, INPUTACTION::PUNCH, UNITSTATE::PUNCH},
                      GroundCase{"Standing", -1.0f, false, INPUTACTION::PUNCH, UNITSTATE::PUNCH},
                      GroundCase{"OutOfReach", -1.55f, true, INPUTACTION::PUNCH, UNITSTATE::PUNCH},
                      GroundCase{"KickOutOfReach", -1.55f, true, INPUTACTION::KICK, UNITSTATE::KICK}),
    CaseName());

// Far is 1.2 away and Near 0.8, both in front. With Far lying and Near standing the answer is no,
// and swapping the two turns it to yes; going by list order would give the opposite both times. As
// a plain TEST_F it has no parameter, so GetParam must not be called here.
TEST_F(GroundAttack, TheNearestEnemyDecides) {
    // Registered far first: the list order must not decide, the distance does.
    load("", "", idleEnemy("Far", -1.2f) + ", " + idleEnemy("Near", -0.8f));
    eng::SceneObject* nearE = w.find("Near");
    eng::SceneObject* farE = w.find("Far");
    layDown(farE, true);
    layDown(nearE, false);
    EXPECT_FALSE(combat->NearbyEnemyDown());
    layDown(farE, false);
    layDown(nearE, true);
    EXPECT_TRUE(combat->NearbyEnemyDown());
}

// The enemy still exists and still lies in the same place when the second check runs. Leaving the
// EnemyManager list is the single change, so the list decides who is considered.
TEST_F(GroundAttack, AnEnemyThatLeftTheRegistryIsNotConsidered) {
    load("", "", idleEnemy("Enemy", -1.0f));
    eng::SceneObject* enemy = w.find("Enemy");
    layDown(enemy, true);
    EXPECT_TRUE(combat->NearbyEnemyDown());
    game::EnemyManager::RemoveEnemyFromList(enemy);
    EXPECT_FALSE(combat->NearbyEnemyDown());
}

// ---- the hit check -------------------------------------------------------------------------

struct BoxCase {
    const char* name;
    bool wall;       // a collider on a hit layer without a damageable component
    bool dummy;      // a damageable target
    bool expectHit;  // targetHit after the check, starting from true
    friend void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }
};

class HitCheck : public Arena, public ::testing::WithParamInterface<BoxCase> {};

// Colliders without a damageable component leave targetHit as it was; only a
// box that overlaps nothing at all clears it.
TEST_P(HitCheck, TargetHitAfterTheCheck) {
    const BoxCase& c = GetParam();
    std::string extra;
    // The crate and the dummy stand at the same x, shifted to opposite sides by 0.3 and -0.3, so
    // that one box can overlap both.
    if (c.wall) extra = target("Crate", -0.9f, 0.3f, 1.8f, "DestroyableObject", false);
    if (c.dummy) extra += (extra.empty() ? "" : ", ") + target("Dummy", -0.9f, -0.3f);
    load("", "", extra);
    press(INPUTACTION::PUNCH);
    // Starting from true tells "left alone" from "cleared". CheckForHit is then called by hand,
    // ahead of the clip's own hit frame.
    combat->targetHit = true;
    combat->CheckForHit();
    EXPECT_EQ(combat->targetHit, c.expectHit);
}

// OnlyAWall expects true because the crate leaves the flag untouched, not because anything was
// hit. Nothing is the one case in which the box is empty and the flag falls to false.
INSTANTIATE_TEST_SUITE_P(Cases, HitCheck,
                         ::testing::Values(BoxCase{"Nothing", false, false, false},
                                           BoxCase{"OnlyAWall", true, false, true},
                                           BoxCase{"WallAndTarget", true, true, true},
                                           BoxCase{"Target", false, true, true}),
                         CaseName());

// Hits are counted per collider and not per object. The two boxes cover z from 0.05 to 0.35 and
// from -0.35 to -0.05, so they are separate, yet both report to the one probe.
TEST_F(HitCheck, ATargetWithTwoCollidersInTheBoxIsHitTwice) {
    load("", "", R"({"name": "Twin", "layer": "Enemy", "position": [-0.9, 0.9, 0],
        "components": [{"type": "BoxCollider", "size": [0.3, 1.8, 0.3], "center": [0, 0, 0.2]},
                       {"type": "BoxCollider", "size": [0.3, 1.8, 0.3], "center": [0, 0, -0.2]},
                       {"type": "TargetProbe"}]})");
    press(INPUTACTION::PUNCH);
    combat->CheckForHit();
    EXPECT_EQ(probe("Twin")->hits, 2);
}

// Positive stick x points toward -X, so {-1, 0} turns the fighter toward Behind at +0.9. The check
// on currentDirection proves that the turn was registered; the hit must still go to Ahead, the
// side faced at the press.
TEST_F(HitCheck, TheBoxLiesOnTheSideFacedWhenTheAttackStarted) {
    load("", "", target("Ahead", -0.9f) + ", " + target("Behind", 0.9f));
    press(INPUTACTION::PUNCH);
    // The stick turns toward the other side during the punch; the box stays.
    InputManager::InputEvent({-1, 0});
    EXPECT_EQ(combat->currentDirection, DIRECTION::Left);
    combat->CheckForHit();
    EXPECT_EQ(probe("Ahead")->hits, 1);
    EXPECT_EQ(probe("Behind")->hits, 0);
}

// The target stands at the same -0.9 where other tests are hit. Its layer is what differs.
TEST_F(HitCheck, TargetsOnOtherLayersAreNotHit) {
    load("", "", target("Bystander", -0.9f, 0, 1.8f, "Default"));
    press(INPUTACTION::PUNCH);
    combat->CheckForHit();
    EXPECT_EQ(probe("Bystander")->hits, 0);
}

}  // namespace
}  // namespace playertest

namespace playertest {
namespace {

// ---- data that would leave the fighter stuck --------------------------------------------------

TEST_F(Combat, AKickWithoutAnyKicksDoesNothing) {
    load(R"("KickCombo": [])");
    press(INPUTACTION::KICK);
    EXPECT_EQ(state(), UNITSTATE::IDLE);
    // The press is turned down before an attack is recorded, so an empty list is not indexed.
    EXPECT_EQ(combat->lastAttack, nullptr);
}

// A buffered press that chains into an entry without a trigger starts
// nothing; the fighter is not left in the attack state for good.
TEST_F(Combat, ChainingIntoAnUnusableEntryEndsTheAttack) {
    // The dummy is needed: the first punch has to hit for the chain to go on to the second entry,
    // whose trigger is empty. Punch1 lasts 0.3 / 0.8 = 0.375 s, so the limit of one second for
    // reaching IDLE leaves ample time.
    load(R"("PunchCombo": [
      {"animTrigger": "Punch1", "damage": 1, "duration": 0.3, "CollSize": 0.8, "collDistance": 0.75, "collHeight": 1.0},
      {"animTrigger": "", "damage": 1, "duration": 0.3}])",
         "", target("Dummy", -0.9f));
    press(INPUTACTION::PUNCH);
    w.step(6);
    press(INPUTACTION::PUNCH);
    ASSERT_TRUE(combat->continuePunchCombo);
    ASSERT_TRUE(stepUntilState(UNITSTATE::IDLE, 1.f));
    hold({1, 0}, 10);
    EXPECT_EQ(state(), UNITSTATE::WALK) << "the fighter moves again";
}

// lastAttack points at the damageObject inside the weapon, so the weapon has to outlive its own
// removal from currentWeapon. The test gives up its reference, which leaves the fighter's side
// alone to keep the object alive, and then runs a hit check that reads the record through that
// pointer.
TEST_F(Combat, TheRecordOfABrokenWeaponStaysValidForALateHitCheck) {
    load("", "", target("Dummy", -0.9f));
    auto w1 = std::make_shared<Weapon>();
    // One use, so the first swing already breaks the weapon and clears currentWeapon.
    w1->timesToUse = 1;
    w1->damageObject = DamageObject(4, nullptr);
    w1->damageObject.animTrigger = "WeaponSwing";
    w1->damageObject.duration = 0.6f;
    w1->damageObject.CollSize = 1.0f;
    w1->damageObject.collDistance = 0.9f;
    w1->damageObject.collHeight = 1.0f;
    combat->equipWeapon(w1);
    Weapon* raw = w1.get();
    w1.reset();
    press(INPUTACTION::PUNCH);
    ASSERT_TRUE(w.stepUntil([&] { return combat->currentWeapon == nullptr; }, 2.f));
    EXPECT_EQ(combat->lastAttack, &raw->damageObject);
    // The swing itself may have hit by now, so the late check is measured as one more hit and not
    // as a fixed total.
    const int before = probe("Dummy")->hits;
    combat->CheckForHit();
    EXPECT_EQ(probe("Dummy")->hits, before + 1);
}

}  // namespace
}  // namespace playertest
