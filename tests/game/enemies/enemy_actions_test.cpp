// An enemy's primitives: attacks in order and at random, the jump rule,
// the depth band, the names file, walking and its bands, walls and cliffs.
#include <gtest/gtest.h>

#include "enemy_fixture.h"
#include "engine/physics/collider.h"

using namespace game;

namespace enemytest {
namespace {

// ---- attacks ---------------------------------------------------------------------------------

class Attacks : public Strip {};

// In list order ATTACK takes the record at AttackCounter and then moves the counter on, wrapping
// after the last: five calls over three records give 1, 2, 3, 1, 2. That leaves the third record
// next in turn, which the timing check at the end relies on.
TEST_F(Attacks, InListOrderEachAttackUsesItsOwnRecord) {
    load(enemy("E", -1.0f, -1.0f, R"("sightDistance": 0)"));
    EnemyAI* e = ai("E");
    ASSERT_EQ(e->AttackList.size(), 3u);
    const char* expected[] = {"Attack1", "Attack2", "Attack3", "Attack1", "Attack2"};
    for (const char* want : expected) {
        // Put back by hand, or the ATTACK state left by the previous pass would satisfy the state
        // check below without this call having done anything.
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

// In random mode the counter stays on the record just used, not on the next one as in list order,
// so it can index AttackList after the call. Nothing steps the world between the calls, so an
// attack still under way must not block a new one.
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
    // With even draws a given record is missed sixty times running with a chance of (2/3)^60,
    // about 3 in 10^11, so a zero here means a broken pick and not bad luck.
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
    // A marker value: a refused attack must leave the time, the state and the turn as they were,
    // so that the enemy's pacing is not charged for an attack that never began.
    e->lastAttackTime = 0.25f;
    e->ATTACK();
    EXPECT_EQ(e->enemyState, c.attacks ? UNITSTATE::ATTACK : UNITSTATE::WALK);
    EXPECT_EQ(e->lastAttackTime == 0.25f, !c.attacks);
    // An attack that goes ahead uses the first record and moves the counter to 1; a refused one
    // keeps its turn at 0.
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

// The band holds the enemy's position between -3.87 at the back and -0.13 at the front. A start of
// 0 is pulled back to -0.13 and one of -5 forward to -3.87, while -0.2 is just inside and must
// come through unchanged, not snapped to the limit.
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

// Carriage return and line feed each end a piece, so there is one piece more than there are such
// characters. The first case has six of them and gives seven pieces: Rocco, three blanks, Spike,
// two blanks. PickName has to pass over the blanks itself, and returns an empty name when there is
// nothing else.
TEST_P(NamesFile, BlankPiecesAreKeptButNeverChosen) {
    const NamesCase& c = GetParam();
    test::TestWorld w;
    std::vector<std::string> names;
    EnemyActions::SplitNames(c.text, names);
    EXPECT_EQ(names.size(), c.pieces);
    // The pick is random, so it is repeated: in the first case five of the seven pieces are blank,
    // and a pick that did not skip them would hardly get through 200 tries unseen.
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

// Both enemies ask for a random name. Named keeps its template's own list, while Unnamed has its
// list overridden; a list that cannot be found must leave the name empty and be logged, not stop
// the load.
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

// The margin lies on the near side of the proximity. With 3 and 1, an enemy at 4 m approaches, one
// at 2.5 m is nearer than 3 but within the margin and holds, and one at 1.5 m backs off. With no
// margin, 1 m against 1.4 backs off. Holding still counts as WALK.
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
    // Turns the velocity into speed toward the fighter from either side: at x = -4 the factor is
    // +1, so moving right is approaching; at x = 4 it is -1, so moving left is. Speeds up to 0.5
    // count as holding, so slight drift is not taken for a walk.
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
    // The lookahead is fixed so that the layout decides the outcome. The wall's near face is at
    // -5.3 - 0.1 = -5.4 and the ledge ends at -6.25 + 0.75 = -5.5, so both lie close ahead of an
    // enemy that starts at -6.
    std::string extra = enemy("E", -6.0f, -1.0f,
                              std::string(R"("sightDistance": 0, "lookaheadDistance": 0.3, "ignoreCliffs": )") +
                                  (c.ignoreCliffs ? "true" : "false"));
    if (*c.extra) extra += std::string(", ") + c.extra;
    if (!floor.empty()) extra += ", " + floor;
    load(extra);
    if (c.cliff) {  // the long floor is taken away: only the ledge holds the enemy
        // The strip's floor runs on past the ledge, so it has to go or there would be no drop
        // ahead; the step lets the removal take effect before the walk starts.
        eng::SceneObject::destroy(w.find("Floor"));
        w.step();
    }
    EnemyAI* e = ai("E");
    e->enemyTactic = ENEMYTACTIC::KEEPMEDIUMDISTANCE;
    // Three steps are enough to pick up walking speed, and few enough that the velocity is read
    // near the start, before an enemy ignoring the cliff has walked off the ledge.
    for (int i = 0; i < 3; ++i) {
        e->GetRangeToTarget();
        e->WalkTo(1.4f, 0);
        w.step();
    }
    const float vx = e->getComponent<eng::Rigidbody>()->velocity().x;
    // The ignoreCliffs switch covers drops alone: it lets the enemy walk on at the ledge, but the
    // wall still stops it.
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


// ---- getting to the fighter ------------------------------------------------------------------------

// A box of the level ("Environment") or a prop ("DestroyableObject") as JSON.
std::string block(const char* name, const char* layer, float x, float y, float z, float sx, float sy, float sz) {
    // The position is the box's centre and the scale its full size, so a box resting on the floor,
    // whose top is at 0, needs y at half its height: a crate 0.8 high sits at 0.4.
    return std::string(R"({"name": ")") + name + R"(", "layer": ")" + layer + R"(", "position": [)" +
           std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + R"(], "scale": [)" +
           std::to_string(sx) + ", " + std::to_string(sy) + ", " + std::to_string(sz) +
           R"(], "components": [{"type": "BoxCollider"}]})";
}

struct ReachCase {
    const char* name;
    std::string extra;       // what stands about (JSON objects)
    float enemyX, enemyZ;    // where the enemy starts (on the floor, or on what stands there)
    float enemyY;
    float fighterX, fighterZ;
    bool ownFloor = false;   // `extra` has the floor: the strip's own is taken away
    friend void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.name; }
};
class ReachTheFighter : public Strip, public ::testing::WithParamInterface<ReachCase> {};

// An enemy that has seen the fighter gets to it: round a prop or a block of
// the level in its way, off a block it stands on, up to a fighter standing by
// a pit's edge on its own side.
TEST_P(ReachTheFighter, WithinEightSeconds) {
    const ReachCase& c = GetParam();
    std::string extra = c.extra.empty() ? "" : c.extra + ", ";
    // Written out here because the start needs a height, which enemy() is not given. The sight
    // distance of 30 covers the longest start, 8 m away, so the way there is tested and not the
    // spotting.
    extra += R"({"name": "E", "template": "Enemies/Thug", "position": [)" + std::to_string(c.enemyX) + ", " +
             std::to_string(c.enemyY) + ", " + std::to_string(c.enemyZ) +
             R"(], "overrides": {":EnemyAI": {"randomizeValues": false, "sightDistance": 30}}})";
    load(extra, c.fighterX, c.fighterZ);
    if (c.ownFloor) eng::SceneObject::destroy(w.find("Floor"));
    // The enemy may attack as it arrives, and a dead fighter would switch the enemy's AI off
    // before the result is read.
    fighter->getComponent<HealthSystem>()->invulnerable = true;
    EnemyAI* e = ai("E");
    ASSERT_NE(e, nullptr);
    bool reached = false;
    for (int i = 0; i < 8 * 60 && !reached; ++i) {
        w.step();
        // The height is checked as well as the range, so an enemy that has dropped into the pit
        // beside the fighter does not count as having reached it.
        reached = e->GetRangeToTarget() == RANGE::ATTACKRANGE && e->transform().position().y > -0.2f;
    }
    const eng::Vec3 p = e->transform().position();
    EXPECT_TRUE(reached) << "the enemy stands at " << p.x << ", " << p.y << ", " << p.z;
    EXPECT_TRUE(w.errors().empty()) << w.errors().front();
}

// The obstacles leave a way round inside the depth band: the 1.1 m deep dumpster at -2 covers
// -2.55 to -1.45, over a metre from either limit. The vent's front face is at -3.9, just behind
// the band, but the body of an enemy walking at -3.8 would catch on it, so the enemy has to come
// forward to pass.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReachTheFighter,
    ::testing::Values(
        ReachCase{"RoundACrateInItsLine", block("Crate", "DestroyableObject", -3, 0.4f, -1.5f, 0.8f, 0.8f, 0.8f), -6,
                  -1.5f, 0, 0, -1.5f},
        ReachCase{"RoundABlockOfTheLevel", block("Dumpster", "Environment", -3, 0.6f, -2.0f, 2.2f, 1.2f, 1.1f), -6,
                  -2.0f, 0, 0, -2.0f},
        ReachCase{"InFrontOfAPropAtTheBandsBack", block("Vent", "Environment", -3, 0.5f, -4.4f, 1.2f, 1.0f, 1.0f), -6,
                  -3.8f, 0, 0, -3.6f},
        ReachCase{"PastTwoCratesInARow",
                  block("Crate1", "DestroyableObject", -3, 0.4f, -1.5f, 0.8f, 0.8f, 0.8f) + ", " +
                      block("Crate2", "DestroyableObject", -5, 0.4f, -1.6f, 0.8f, 0.8f, 0.8f),
                  -8, -1.5f, 0, 0, -1.5f},
        ReachCase{"OffABlockItStandsOn", block("Dumpster", "Environment", -4, 0.6f, -1.5f, 2.2f, 1.2f, 1.6f), -4,
                  -1.5f, 1.25f, 0, -1.5f},
        // A 10 cm kerb is a step, whichever way it is crossed.
        ReachCase{"OverAKerbAcrossItsWay", block("Kerb", "Environment", -3, 0.05f, -2.0f, 1.0f, 0.1f, 6.0f), -6,
                  -2.0f, 0, 0, -2.0f},
        ReachCase{"ToAFighterUpOnThePavement", block("Pavement", "Environment", -3, 0.05f, -4.6f, 20.0f, 0.1f, 1.4f),
                  -6, -2.0f, 0, 0, -4.3f},
        // The floor ends 0.5 m past the fighter and starts again 1 m further.
        ReachCase{"ToAFighterByAPitOnItsSide",
                  R"({"name": "Near", "layer": "Environment", "position": [-14.75, -0.5, -2], "scale": [30.5, 1, 8],
                      "components": [{"type": "BoxCollider"}]},
                     {"name": "Far", "layer": "Environment", "position": [10.75, -0.5, -2], "scale": [18.5, 1, 8],
                      "components": [{"type": "BoxCollider"}]})",
                  -6, -1.0f, 0, 0, -1.0f, true}),
    CaseName());

// With the fighter across a pit the enemy stops short of the edge by
// PitEdgeRoom, so that the fighter has ground to land on when it jumps over.
TEST_F(Strip, AcrossAPitAnEnemyLeavesRoomToLandBeforeTheEdge) {
    // The floor ends at x = -3.5 and starts again at x = -2.5.
    load(R"({"name": "Near", "layer": "Environment", "position": [-20, -0.5, -2], "scale": [33, 1, 8],
             "components": [{"type": "BoxCollider"}]},
            {"name": "Far", "layer": "Environment", "position": [5, -0.5, -2], "scale": [15, 1, 8],
             "components": [{"type": "BoxCollider"}]}, )" +
         enemy("E", -9, -1.0f, R"("sightDistance": 30)"));
    eng::SceneObject::destroy(w.find("Floor"));
    fighter->getComponent<HealthSystem>()->invulnerable = true;
    EnemyAI* e = ai("E");
    w.stepSeconds(6);
    const float x = e->transform().position().x;
    const float r = e->getComponent<eng::CapsuleCollider>()->worldRadius();
    const float edge = -3.5f;
    EXPECT_GT(e->transform().position().y, -0.2f) << "fell in";
    // The stopping line is worked back from the edge by the enemy's radius, its lookahead and
    // PitEdgeRoom. This bound allows 0.15 m of overshoot; the next one keeps an enemy that stopped
    // far too early from passing.
    EXPECT_LT(x, edge - r - e->lookaheadDistance - EnemyAI::PitEdgeRoom + 0.15f) << "too close to the edge";
    EXPECT_GT(x, edge - r - e->lookaheadDistance - EnemyAI::PitEdgeRoom - 0.5f) << "came nowhere near it";
    EXPECT_TRUE(e->cliffSpotted);
}

}  // namespace
}  // namespace enemytest
