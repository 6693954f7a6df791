// An enemy's primitives: attacks in order and at random, the jump rule,
// the depth band, the names file, walking and its bands, walls and cliffs.
#include <gtest/gtest.h>

#include "enemy_fixture.h"

using namespace game;

namespace enemytest {
namespace {

// ---- attacks ---------------------------------------------------------------------------------

class Attacks : public Strip {};

TEST_F(Attacks, InListOrderEachAttackUsesItsOwnRecord) {
    load(enemy("E", -1.0f, -1.0f, R"("sightDistance": 0)"));
    EnemyAI* e = ai("E");
    ASSERT_EQ(e->AttackList.size(), 3u);
    const char* expected[] = {"Attack1", "Attack2", "Attack3", "Attack1", "Attack2"};
    for (const char* want : expected) {
        e->enemyState = UNITSTATE::IDLE;
        e->ATTACK();
        ASSERT_NE(e->lastAttack, nullptr);
        EXPECT_EQ(e->lastAttack->animTrigger, want);
        EXPECT_EQ(e->enemyState, UNITSTATE::ATTACK);
        EXPECT_EQ(e->lastAttack->inflictor.get(), e->gameObject());
    }
    // Back to idle after the attack's own duration (once the earlier attacks' Ready calls have run).
    w.stepSeconds(1.0f);
    e->ATTACK();  // Attack3, 0.5 s
    w.stepSeconds(0.45f);
    EXPECT_EQ(e->enemyState, UNITSTATE::ATTACK);
    w.stepSeconds(0.1f);
    EXPECT_EQ(e->enemyState, UNITSTATE::IDLE);
}

TEST_F(Attacks, AtRandomTheCounterNamesTheChosenRecord) {
    load(enemy("E", -1.0f, -1.0f, R"("sightDistance": 0, "PickRandomAttack": true)"));
    EnemyAI* e = ai("E");
    int seen[3] = {0, 0, 0};
    for (int i = 0; i < 60; ++i) {
        e->ATTACK();
        ASSERT_GE(e->AttackCounter, 0);
        ASSERT_LT(e->AttackCounter, 3);
        EXPECT_EQ(e->lastAttack, &e->AttackList[static_cast<size_t>(e->AttackCounter)]);
        ++seen[e->AttackCounter];
    }
    for (int n : seen) EXPECT_GT(n, 0);
}

struct JumpCase {
    const char* name;
    bool airborneAllowed;
    bool attacks;
    friend void PrintTo(const JumpCase& c, std::ostream* os) { *os << c.name; }
};
class JumpRule : public Strip, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(JumpRule, NoAttackWhileTheFighterIsMidJumpUnlessAllowed) {
    const JumpCase& c = GetParam();
    load(enemy("E", -1.0f, -1.0f,
               std::string(R"("sightDistance": 0, "AttackPlayerAirborne": )") + (c.airborneAllowed ? "true" : "false")));
    EnemyAI* e = ai("E");
    fighter->getComponent<PlayerMovement>()->jumpInProgress = true;
    e->enemyState = UNITSTATE::WALK;
    e->lastAttackTime = 0.25f;
    e->ATTACK();
    EXPECT_EQ(e->enemyState, c.attacks ? UNITSTATE::ATTACK : UNITSTATE::WALK);
    EXPECT_EQ(e->lastAttackTime == 0.25f, !c.attacks);
    EXPECT_EQ(e->AttackCounter, c.attacks ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, JumpRule,
                         ::testing::Values(JumpCase{"Refused", false, false}, JumpCase{"Allowed", true, true}),
                         CaseName());

// ---- depth band ------------------------------------------------------------------------------

struct DepthCase {
    const char* name;
    float z;
    float expected;
    friend void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.name; }
};
class DepthBand : public Strip, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(DepthBand, AnEnemyIsKeptInsideTheLevelsDepth) {
    const DepthCase& c = GetParam();
    load(enemy("E", -6.0f, c.z, R"("sightDistance": 0)"));
    EXPECT_NEAR(w.find("E")->transform().position().z, c.expected, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cases, DepthBand,
                         ::testing::Values(DepthCase{"Front", 0.0f, -0.13f}, DepthCase{"Behind", -5.0f, -3.87f},
                                           DepthCase{"Inside", -2.0f, -2.0f},
                                           DepthCase{"JustInside", -0.2f, -0.2f}),
                         CaseName());

// ---- names ---------------------------------------------------------------------------------------

struct NamesCase {
    const char* name;
    const char* text;
    size_t pieces;
    std::vector<std::string> allowed;  // empty: only "" can come out
    friend void PrintTo(const NamesCase& c, std::ostream* os) { *os << c.name; }
};
class NamesFile : public ::testing::TestWithParam<NamesCase> {};

TEST_P(NamesFile, BlankPiecesAreKeptButNeverChosen) {
    const NamesCase& c = GetParam();
    test::TestWorld w;
    std::vector<std::string> names;
    EnemyActions::SplitNames(c.text, names);
    EXPECT_EQ(names.size(), c.pieces);
    for (int i = 0; i < 200; ++i) {
        std::string n = EnemyActions::PickName(names);
        if (c.allowed.empty()) {
            EXPECT_EQ(n, "");
        } else {
            EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), n), c.allowed.end()) << n;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NamesFile,
    ::testing::Values(NamesCase{"CrLfAndABlankLine", "Rocco\r\n\r\nSpike\r\n", 7, {"Rocco", "Spike"}},
                      NamesCase{"LineFeeds", "A\nB\nC", 3, {"A", "B", "C"}},
                      NamesCase{"CarriageReturnsOnly", "A\rB", 2, {"A", "B"}},
                      NamesCase{"AllBlank", "\n\r\n\n", 5, {}}, NamesCase{"Empty", "", 1, {}}),
    CaseName());

TEST_F(Strip, TheShippedNamesFileGivesANameAndAMissingOneIsReported) {
    load(enemy("Named", -6.0f, -1.0f, R"("sightDistance": 0, "pickARandomName": true)") + ", " +
         enemy("Unnamed", -8.0f, -1.0f, R"("sightDistance": 0, "pickARandomName": true, "enemyNamesList": "")"));
    EXPECT_FALSE(ai("Named")->enemyName.empty());
    EXPECT_EQ(ai("Unnamed")->enemyName, "");
    EXPECT_TRUE(w.log().contains("no list of names was found, please create 'EnemyNames.txt'"));
}

// ---- walking ---------------------------------------------------------------------------------------

struct WalkCase {
    const char* name;
    float enemyX;      // the fighter stands at x = 0, on the enemy's depth
    float proximity;
    float margin;
    int expectedSign;  // of MovementSpeed: 1 approach, -1 back off, 0 hold
    friend void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }
};
class WalkBands : public Strip, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(WalkBands, ApproachHoldAndBackOff) {
    const WalkCase& c = GetParam();
    load(enemy("E", c.enemyX, -1.0f, R"("sightDistance": 0)"));
    EnemyAI* e = ai("E");
    e->enemyTactic = ENEMYTACTIC::KEEPMEDIUMDISTANCE;  // no depth offset clamp; ZSpread is 0 here
    e->ZSpread = 0;
    float lastX = e->transform().position().x;
    int sign = 0;
    for (int i = 0; i < 6; ++i) {
        e->GetRangeToTarget();
        e->WalkTo(c.proximity, c.margin);
        w.step();
    }
    const eng::Vec3 v = e->getComponent<eng::Rigidbody>()->velocity();
    const float towardFighter = -std::copysign(1.f, c.enemyX) * v.x;  // fighter at x = 0
    if (towardFighter > 0.5f) sign = 1;
    if (towardFighter < -0.5f) sign = -1;
    EXPECT_EQ(sign, c.expectedSign) << "vx " << v.x << " from " << lastX;
    EXPECT_EQ(e->enemyState, UNITSTATE::WALK);
    if (c.expectedSign < 0) {
        EXPECT_NEAR(v.z, 0, 1e-3f) << "backing off moves along X only";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WalkBands,
                         ::testing::Values(WalkCase{"FarApproaches", -4.0f, 3.0f, 1.0f, 1},
                                           WalkCase{"InsideTheBandHolds", -2.5f, 3.0f, 1.0f, 0},
                                           WalkCase{"TooCloseBacksOff", -1.5f, 3.0f, 1.0f, -1},
                                           WalkCase{"NoMarginCloserBacksOff", -1.0f, 1.4f, 0.0f, -1},
                                           WalkCase{"FromTheOtherSide", 4.0f, 3.0f, 1.0f, 1}),
                         CaseName());

struct BlockCase {
    const char* name;
    const char* extra;  // what stands ahead (JSON object) or ""
    bool cliff;         // the floor ends in front of the enemy
    bool ignoreCliffs;
    bool stops;
    friend void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }
};
class WalkBlocked : public Strip, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(WalkBlocked, WallsAndCliffsStopAWalk) {
    const BlockCase& c = GetParam();
    // The enemy walks toward +X (the fighter at x = 0); a short floor can end just ahead.
    std::string floor = c.cliff ? R"({"name": "Ledge", "layer": "Environment", "position": [-6.25, -0.5, -2],
        "scale": [1.5, 1, 8], "components": [{"type": "BoxCollider"}]})"
                                : "";
    std::string extra = enemy("E", -6.0f, -1.0f,
                              std::string(R"("sightDistance": 0, "lookaheadDistance": 0.3, "ignoreCliffs": )") +
                                  (c.ignoreCliffs ? "true" : "false"));
    if (*c.extra) extra += std::string(", ") + c.extra;
    if (!floor.empty()) extra += ", " + floor;
    load(extra);
    if (c.cliff) {  // the long floor is taken away: only the ledge holds the enemy
        eng::SceneObject::destroy(w.find("Floor"));
        w.step();
    }
    EnemyAI* e = ai("E");
    e->enemyTactic = ENEMYTACTIC::KEEPMEDIUMDISTANCE;
    for (int i = 0; i < 3; ++i) {
        e->GetRangeToTarget();
        e->WalkTo(1.4f, 0);
        w.step();
    }
    const float vx = e->getComponent<eng::Rigidbody>()->velocity().x;
    if (c.stops)
        EXPECT_NEAR(vx, 0, 0.05f);
    else
        EXPECT_GT(vx, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WalkBlocked,
    ::testing::Values(BlockCase{"OpenGround", "", false, false, false},
                      BlockCase{"Wall", R"({"name": "Wall", "layer": "Environment", "position": [-5.3, 1, -1],
                                "scale": [0.2, 2, 4], "components": [{"type": "BoxCollider"}]})",
                                false, false, true},
                      BlockCase{"WallEvenIgnoringCliffs", R"({"name": "Wall", "layer": "Environment",
                                "position": [-5.3, 1, -1], "scale": [0.2, 2, 4], "components": [{"type": "BoxCollider"}]})",
                                false, true, true},
                      BlockCase{"Cliff", "", true, false, true}, BlockCase{"CliffIgnored", "", true, true, false}),
    CaseName());

}  // namespace
}  // namespace enemytest
