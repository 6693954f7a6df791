// Decisions and the registry: distance bands, pacing, sight, the depth
// spread, death and its experience, tactics and the player's death.
#include <gtest/gtest.h>

#include "enemy_fixture.h"
#include "game/progression/exp_ball.h"

using namespace game;

namespace enemytest {
namespace {

struct BandCase {
    const char* name;
    float dx, dz;  // fighter minus enemy
    RANGE expected;
    friend void PrintTo(const BandCase& c, std::ostream* os) { *os << c.name; }
};
class DistanceBands : public Strip, public ::testing::WithParamInterface<BandCase> {};

TEST_P(DistanceBands, WithTheDefaultTuning) {
    const BandCase& c = GetParam();
    load(enemy("E", -10.0f, -2.0f, R"("sightDistance": 0)"));
    EnemyAI* e = ai("E");
    // The defaults of the component, not the template's tuning.
    e->attackRangeDistance = 1.4f;
    e->closeRangeDistance = 2.0f;
    e->midRangeDistance = 3.0f;
    e->farRangeDistance = 4.5f;
    e->hitZRange = 2.0f;
    const eng::Vec3 p = e->transform().position();
    fighter->transform().setPosition(p + eng::Vec3(c.dx, 0, c.dz));
    EXPECT_EQ(e->GetRangeToTarget(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DistanceBands,
                         ::testing::Values(BandCase{"Attack", 1.0f, 0.5f, RANGE::ATTACKRANGE},
                                           BandCase{"AttackEdge", -1.4f, 0.99f, RANGE::ATTACKRANGE},
                                           BandCase{"TooDeep", 1.0f, 1.5f, RANGE::CLOSERANGE},
                                           BandCase{"Close", 2.5f, 0.0f, RANGE::CLOSERANGE},
                                           BandCase{"Medium", 3.5f, 0.5f, RANGE::MIDRANGE},
                                           BandCase{"MediumLimit", 4.4f, 0.0f, RANGE::MIDRANGE},
                                           BandCase{"Far", 4.6f, 0.0f, RANGE::FARRANGE},
                                           BandCase{"FarByDepth", 3.2f, 3.3f, RANGE::FARRANGE}),
                         CaseName());

TEST_F(Strip, AttacksArePacedByTheAttackInterval) {
    // The 0.3 s duration is well under the interval, so the interval sets the pace. The attack
    // does no damage and its small hit area lies 5 m out, past the fighter 1 m away, so no hit
    // disturbs the timing.
    load(enemy("E", -1.0f, -1.0f, R"("attackInterval": 1.2, "AttackList": [
        {"animTrigger": "Attack1", "damage": 0, "duration": 0.3, "CollSize": 0.1, "collDistance": 5}])"));
    EnemyAI* e = ai("E");
    std::vector<float> starts;
    float last = e->lastAttackTime;
    for (int i = 0; i < 60 * 4; ++i) {
        w.step();
        if (e->lastAttackTime != last) {
            last = e->lastAttackTime;
            starts.push_back(last);
        }
    }
    ASSERT_GE(starts.size(), 3u);
    for (size_t i = 1; i < starts.size(); ++i) {
        EXPECT_GT(starts[i] - starts[i - 1], 1.2f);
        // The next attack starts on the first step that allows it once 1.2 s have passed, so a
        // delay of up to 0.1 s, six steps, is accepted.
        EXPECT_LT(starts[i] - starts[i - 1], 1.3f);
    }
}

TEST_F(Strip, SightOnceGainedIsKept) {
    load(enemy("E", -9.0f, -1.0f, R"("sightDistance": 5)"));
    EnemyAI* e = ai("E");
    w.step(10);
    EXPECT_FALSE(e->targetSpotted);
    EXPECT_EQ(e->enemyState, UNITSTATE::IDLE) << "an unaware enemy makes no decisions";
    // From 9 m away to 4 m, inside the sight distance of 5. The later move puts the fighter about
    // 25 m or more away, where it could not be spotted anew.
    fighter->transform().setPosition({-5.0f, 0, -1.0f});
    w.step(2);
    EXPECT_TRUE(e->targetSpotted);
    fighter->transform().setPosition({20.0f, 0, -1.0f});
    w.step(5);
    EXPECT_TRUE(e->targetSpotted);
    EXPECT_EQ(e->enemyState, UNITSTATE::WALK);
}

TEST_F(Strip, WithTheAIOffAnEnemyIdlesEveryFrame) {
    load(enemy("E", -3.0f, -1.0f, R"("enableAI": false)"));
    EnemyAI* e = ai("E");
    e->enemyState = UNITSTATE::WALK;
    w.step();
    EXPECT_EQ(e->enemyState, UNITSTATE::IDLE);
}

TEST_F(Strip, EnemiesMadeTogetherSpreadSymmetricallyOverTheDepth) {
    load(enemy("A", -8.0f, -1.0f, R"("zSpreadMultiplier": 2)") + ", " +
         enemy("B", -9.0f, -1.0f, R"("zSpreadMultiplier": 2)") + ", " +
         enemy("C", -10.0f, -1.0f, R"("zSpreadMultiplier": 2, "attackRangeDistance": 3)"));
    // Thug radius 0.3: one diameter × 2 apart, around 0; A is capped below its attack reach.
    EXPECT_NEAR(ai("A")->ZSpread, -1.2f, 1e-4f);
    // For three enemies the offset is (index - 1) x 0.3 x 2 x 2, so they stand 1.2 apart and
    // centred on 0, and the second one made gets none.
    EXPECT_NEAR(ai("B")->ZSpread, 0.0f, 1e-4f);
    EXPECT_NEAR(ai("C")->ZSpread, 1.2f, 1e-4f);
}

TEST_F(Strip, DeathDropsFiveExperiencePerHealthBarAfterTwoSeconds) {
    load(enemy("E", -3.0f, -1.0f, R"("sightDistance": 0)", "Enemies/Heavy"));
    EnemyAI* e = ai("E");
    ASSERT_EQ(health("E")->HpNumber, 2);
    int destroyed = 0;
    EnemyActions::OnUnitDestroy.subscribe([&](eng::SceneObject* o) { destroyed += o == e->gameObject(); });
    // One hit empties both health bars. The enemy leaves the registry inside this call, before the
    // world steps, while its experience waits for the delay.
    e->Hit(attack(1000));
    EXPECT_EQ(destroyed, 1) << "the removal is announced at once";
    EXPECT_TRUE(EnemyManager::enemyList.empty());
    w.stepSeconds(1.9f);
    EXPECT_TRUE(ExpBall::expBallPool.empty());
    w.stepSeconds(0.2f);
    ASSERT_EQ(ExpBall::expBallPool.size(), 1u);
    EXPECT_EQ(ExpBall::expBallPool[0]->multiplyExp, 10);
    // Blinks out and is gone 4 s after its death.
    w.stepSeconds(2.1f);
    // By now 4.2 s have passed since the death. The enemy is looked up by name because its object
    // should be gone and `e` must not be used.
    EXPECT_EQ(w.find("E"), nullptr);
}

TEST_F(Strip, TacticsGoToTheFirstThreeAndPassOnAtADeath) {
    std::string list;
    for (int i = 0; i < 5; ++i) list += (i ? ", " : "") + enemy("E" + std::to_string(i), -6.0f - i, -1.0f, R"("sightDistance": 0)");
    load(list);
    EnemyManager::SetEnemyTactics();
    const ENEMYTACTIC E = ENEMYTACTIC::ENGAGE, M = ENEMYTACTIC::KEEPMEDIUMDISTANCE;
    std::vector<ENEMYTACTIC> want{E, E, E, M, M};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ai("E" + std::to_string(i))->enemyTactic, want[i]) << i;
    // No step follows, so the promotion happens within the hit itself. Of the four left, E3 is now
    // third and takes the free place; E4 is fourth and goes on waiting.
    ai("E1")->Hit(attack(1000));
    EXPECT_EQ(ai("E3")->enemyTactic, E) << "the fourth is promoted";
    EXPECT_EQ(ai("E4")->enemyTactic, M);
}

TEST_F(Strip, SetAgressiveDemotesTheFirstOtherEnemyEvenIfItWaits) {
    load(enemy("A", -6.0f, -1.0f, R"("sightDistance": 0)") + ", " + enemy("B", -7.0f, -1.0f, R"("sightDistance": 0)"));
    EnemyManager::getActiveEnemies();
    ai("A")->enemyTactic = ENEMYTACTIC::KEEPMEDIUMDISTANCE;
    ai("B")->enemyTactic = ENEMYTACTIC::KEEPMEDIUMDISTANCE;
    // A already waits, so being demoted changes nothing for it. The second call, made while B is
    // engaged, shows the demotion taking effect.
    EnemyManager::setAgressive(w.find("B"));
    EXPECT_EQ(ai("B")->enemyTactic, ENEMYTACTIC::ENGAGE);
    EXPECT_EQ(ai("A")->enemyTactic, ENEMYTACTIC::KEEPMEDIUMDISTANCE);
    EnemyManager::setAgressive(w.find("A"));
    EXPECT_EQ(ai("A")->enemyTactic, ENEMYTACTIC::ENGAGE);
    EXPECT_EQ(ai("B")->enemyTactic, ENEMYTACTIC::KEEPMEDIUMDISTANCE);
}

TEST_F(Strip, ThePlayersDeathSwitchesEveryEnemyOffAndEmptiesTheRegistry) {
    load(enemy("A", -3.0f) + ", " + enemy("B", -4.0f));
    ASSERT_EQ(EnemyManager::enemyList.size(), 2u);
    // The AI flags and the registry are checked before the world steps, so the death itself must
    // change them; the steps afterwards show a switched-off enemy settling to idle.
    fighter->getComponent<HealthSystem>()->SubstractHealth(100000);
    EXPECT_FALSE(ai("A")->enableAI);
    EXPECT_FALSE(ai("B")->enableAI);
    EXPECT_TRUE(EnemyManager::enemyList.empty());
    w.step(3);
    EXPECT_EQ(ai("A")->enemyState, UNITSTATE::IDLE);
}

// The lists are shared by the whole program, so enemies from an earlier test would still be listed
// unless they are cleared between worlds. The check has to come before load adds one.
TEST_F(Strip, TheRegistryStartsEmptyInEveryWorld) {
    EXPECT_TRUE(EnemyManager::enemyList.empty());
    EXPECT_TRUE(EnemyManager::activeEnemies.empty());
    load(enemy("A", -3.0f));
    EXPECT_EQ(EnemyManager::enemyList.size(), 1u);
}

}  // namespace
}  // namespace enemytest

namespace enemytest {
namespace {

struct BarsCase {
    const char* name;
    const char* tpl;
    int bars;      // 0: the template's own
    int perPiece;  // 0: five per bar of the template's own (the data owns the count)
};

class ExperiencePerBar : public Strip, public ::testing::WithParamInterface<BarsCase> {};

TEST_P(ExperiencePerBar, EachPieceGivesFivePerHealthBar) {
    const BarsCase c = GetParam();
    std::string e = enemy("E", -3.0f, -1.0f, R"("sightDistance": 0, "defendChance": 0)", c.tpl);
    if (c.bars > 0) {
        // The health override goes in right after the opening brace, with a comma for the
        // overrides that follow it. This needs enemy() to write the key exactly as spelled here,
        // since the place is found by searching for it.
        const std::string key = R"("overrides": {)";
        e.insert(e.find(key) + key.size(), R"(":HealthSystem": {"HpNumber": )" + std::to_string(c.bars) + "}, ");
    }
    load(e);
    int perPiece = c.perPiece;
    if (perPiece == 0) {
        // Read from the loaded boss before the hit, so a change to its bar count in the data does
        // not break the test: three bars would expect 15, four 20.
        const int own = health("E")->HpNumber;
        EXPECT_GE(own, 3) << "a boss has three or more health bars";
        perPiece = 5 * own;
    }
    ai("E")->Hit(attack(100000));
    ASSERT_TRUE(ai("E")->isDead);
    w.stepSeconds(2.1f);
    ASSERT_EQ(ExpBall::expBallPool.size(), 1u);
    EXPECT_EQ(ExpBall::expBallPool[0]->multiplyExp, perPiece);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExperiencePerBar,
                         ::testing::Values(BarsCase{"OneBar", "Enemies/Thug", 1, 5},
                                           BarsCase{"ThreeBars", "Enemies/Thug", 3, 15},
                                           BarsCase{"TheBossesOwnBars", "Enemies/Boss", 0, 0}),
                         CaseName());

}  // namespace
}  // namespace enemytest
