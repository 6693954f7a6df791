// Hits on an enemy: blocking by chance, damage with the Power bonus, the
// killing hit, hits on a lying enemy, the knock-down and its timing.
#include <gtest/gtest.h>

#include "engine/audio/headless_audio.h"
#include "enemy_fixture.h"
#include "game/core/input_manager.h"
#include "game/fx/hit_feedback.h"
#include "game/player/unit_animator.h"

using namespace game;

namespace enemytest {
namespace {

int count(test::TestWorld& w, const std::string& name) {
    int n = 0;
    for (auto* r : w.rt().roots())
        if (r->name() == name && !r->markedForDestroy()) ++n;
    return n;
}

struct DefendCase {
    const char* name;
    float chance;
    int minBlocks, maxBlocks;  // of 60 hits
    friend void PrintTo(const DefendCase& c, std::ostream* os) { *os << c.name; }
};
class Blocking : public Strip, public ::testing::WithParamInterface<DefendCase> {};

TEST_P(Blocking, DefendChanceIsAPercentOfBlockableHits) {
    const DefendCase& c = GetParam();
    load(enemy("E", -1.0f, -1.0f, R"("sightDistance": 0, "defendChance": )" + std::to_string(c.chance)));
    EnemyAI* e = ai("E");
    HealthSystem* h = health("E");
    h->invulnerable = true;  // every hit lands on a live enemy
    int blocks = 0;
    for (int i = 0; i < 60; ++i) {
        e->enemyState = UNITSTATE::IDLE;
        e->Hit(attack(1));
        if (e->enemyState == UNITSTATE::DEFEND) ++blocks;
    }
    EXPECT_GE(blocks, c.minBlocks);
    EXPECT_LE(blocks, c.maxBlocks);
    // A record that overrides defence always lands.
    e->enemyState = UNITSTATE::IDLE;
    DamageObject forced = attack(1);
    forced.DefenceOverride = true;
    e->Hit(forced);
    EXPECT_EQ(e->enemyState, UNITSTATE::HIT);
}

INSTANTIATE_TEST_SUITE_P(Cases, Blocking,
                         ::testing::Values(DefendCase{"Never", 0, 0, 0}, DefendCase{"Half", 50, 15, 45},
                                           DefendCase{"Always", 100, 60, 60}),
                         CaseName());

TEST_F(Strip, ABlockedHitCostsNothingAndPostponesTheNextAttack) {
    load(enemy("E", -1.0f, -1.0f, R"("sightDistance": 0, "defendChance": 100)"));
    EnemyAI* e = ai("E");
    const int before = health("E")->CurrentHp;
    e->Hit(attack(5));
    EXPECT_EQ(e->enemyState, UNITSTATE::DEFEND);
    EXPECT_EQ(health("E")->CurrentHp, before);
    EXPECT_FLOAT_EQ(e->lastAttackTime, now());
    // The block ends through its clip.
    EXPECT_TRUE(w.stepUntil([&] { return e->enemyState == UNITSTATE::IDLE; }, 1.0f));
}

struct PowerCase {
    const char* name;
    int damage;
    int power;
    int taken;
    friend void PrintTo(const PowerCase& c, std::ostream* os) { *os << c.name; }
};
class PowerBonus : public Strip, public ::testing::WithParamInterface<PowerCase> {};

TEST_P(PowerBonus, DamagePlusPowerOverTenPlusOne) {
    const PowerCase& c = GetParam();
    load(enemy("E", -1.0f, -1.0f, R"("sightDistance": 0)", "Enemies/Heavy"));
    Attributes::Power = c.power;
    HealthSystem* h = health("E");
    const int before = h->CurrentHp;
    ai("E")->Hit(attack(c.damage));
    EXPECT_EQ(before - h->CurrentHp, c.taken);
}

INSTANTIATE_TEST_SUITE_P(Cases, PowerBonus,
                         ::testing::Values(PowerCase{"Power0", 5, 0, 6}, PowerCase{"Power9", 5, 9, 6},
                                           PowerCase{"Power10", 5, 10, 7}, PowerCase{"Power25", 5, 25, 8},
                                           PowerCase{"ZeroDamage", 0, 0, 1}),
                         CaseName());

TEST_F(Strip, TheKillingHitPlaysItsSoundEffectAndShakeButNoReaction) {
    load(enemy("E", -1.0f, -1.0f, R"("sightDistance": 0)"));
    EnemyAI* e = ai("E");
    const int hitEffectsBefore = count(w, "HitEffect");
    const size_t soundsBefore = eng::HeadlessAudio::played().size();
    DamageObject d = attack(1000);
    d.knockDown = true;
    e->Hit(d);
    EXPECT_TRUE(e->isDead);
    EXPECT_EQ(e->enemyState, UNITSTATE::DEATH);
    EXPECT_FALSE(e->isRoutineRunning("KnockDownSequence"));
    EXPECT_FALSE(e->isInvoking("Ready"));
    EXPECT_EQ(count(w, "HitEffect"), hitEffectsBefore + 1);
    bool hitSound = false, deathSound = false;
    const auto& played = eng::HeadlessAudio::played();
    for (size_t i = soundsBefore; i < played.size(); ++i) {
        hitSound |= played[i].clip == "PunchHit";
        deathSound |= played[i].clip == "EnemyDeath";
    }
    EXPECT_TRUE(hitSound);
    EXPECT_TRUE(deathSound);
    EXPECT_EQ(w.find("E")->layer(), 0) << "moved to Default: hit tests no longer find it";
}

TEST_F(Strip, ALyingEnemyIsHitOnlyByGroundAttacks) {
    load(enemy("E", -1.0f, -1.0f, R"("sightDistance": 0, "KnockdownTimeout": 1.0, "standUpTime": 0.5)"));
    EnemyAI* e = ai("E");
    HealthSystem* h = health("E");
    e->enemyState = UNITSTATE::KNOCKDOWNGROUNDED;
    const int before = h->CurrentHp;
    const int effects = count(w, "HitEffect");
    e->Hit(attack(2));
    EXPECT_EQ(h->CurrentHp, before);
    EXPECT_EQ(count(w, "HitEffect"), effects);
    EXPECT_EQ(e->enemyState, UNITSTATE::KNOCKDOWNGROUNDED);

    DamageObject ground = attack(2);
    ground.isGroundAttack = true;
    e->Hit(ground);
    EXPECT_EQ(h->CurrentHp, before - 3);
    EXPECT_EQ(e->enemyState, UNITSTATE::GROUNDHIT);
    // Not hittable while the ground hit plays; up after KnockdownTimeout + standUpTime.
    e->Hit(ground);
    EXPECT_EQ(h->CurrentHp, before - 3);
    w.stepSeconds(1.4f);
    EXPECT_EQ(e->enemyState, UNITSTATE::GROUNDHIT);
    w.stepSeconds(0.2f);
    EXPECT_EQ(e->enemyState, UNITSTATE::IDLE);
}

TEST_F(Strip, TheKnockDownLaunchesLandsLiesAndStandsUp) {
    // The fighter stands at greater x: the enemy flies toward -X, facing Left.
    load(enemy("E", -1.0f, -1.0f, R"("sightDistance": 0, "KnockdownTimeout": 0.5, "standUpTime": 0.6)"));
    EnemyAI* e = ai("E");
    HealthSystem* h = health("E");
    DamageObject d = attack(1);
    d.knockDown = true;
    e->Hit(d);
    EXPECT_EQ(e->enemyState, UNITSTATE::KNOCKDOWN);
    // The launch waits for the hit's freeze to end.
    game::HitStop* stop = e->getComponent<game::HitStop>();
    ASSERT_NE(stop, nullptr);
    EXPECT_TRUE(stop->holding());
    EXPECT_EQ(e->getComponent<eng::Rigidbody>()->velocity(), eng::Vec3(0));
    ASSERT_TRUE(w.stepUntil([&] { return !stop->holding(); }, 0.2f));
    w.step(3);
    const eng::Vec3 v = e->getComponent<eng::Rigidbody>()->velocity();
    EXPECT_LT(v.x, -1.0f);
    EXPECT_GT(v.y, 0.5f);
    EXPECT_EQ(e->currentDirection, DIRECTION::Left);
    // Hits in flight are ignored.
    const int inFlight = h->CurrentHp;
    e->Hit(d);
    EXPECT_EQ(h->CurrentHp, inFlight);

    ASSERT_TRUE(w.stepUntil([&] { return e->enemyState == UNITSTATE::KNOCKDOWNGROUNDED; }, 3.0f));
    const float landed = now();
    ASSERT_TRUE(w.stepUntil([&] { return e->enemyState == UNITSTATE::STANDUP; }, 3.0f));
    EXPECT_NEAR(now() - landed, 0.5f + 0.5f, 0.08f) << "slide 0.5 s, then KnockdownTimeout";
    const float up = now();
    ASSERT_TRUE(w.stepUntil([&] { return e->enemyState == UNITSTATE::IDLE; }, 3.0f));
    EXPECT_NEAR(now() - up, 0.6f, 0.05f);
}

// An enemy knocked down and held up in the air at the top of its rise (here
// its body loses gravity and stays put, as on a ledge it caught) is treated as
// landed after KnockdownMaxAirTime, lies and stands up: it is not out of
// reach in its knock-down for good.
TEST_F(Strip, AKnockDownHeldUpInTheAirEndsAfterItsLongestFlight) {
    load(enemy("E", -1.0f, -1.0f, R"("sightDistance": 0, "KnockdownTimeout": 0.5, "standUpTime": 0.6)"));
    EnemyAI* e = ai("E");
    DamageObject d = attack(1);
    d.knockDown = true;
    e->Hit(d);
    auto* body = e->getComponent<eng::Rigidbody>();
    ASSERT_TRUE(w.stepUntil([&] { return e->transform().position().y > 0.3f; }, 1.0f)) << "launched";
    body->setUseGravity(false);
    const float held = now();
    for (int i = 0; i < 60 * 2; ++i) {
        body->setVelocity({0, 0, 0});
        w.step();
    }
    EXPECT_EQ(e->enemyState, UNITSTATE::KNOCKDOWN) << "still in its flight after 2 s";
    ASSERT_TRUE(w.stepUntil([&] { return e->enemyState == UNITSTATE::KNOCKDOWNGROUNDED; }, 2.0f));
    EXPECT_LT(now() - held, EnemyAI::KnockdownMaxAirTime + 0.1f);
    ASSERT_TRUE(w.stepUntil([&] { return e->enemyState == UNITSTATE::IDLE; }, 4.0f)) << "stood up";
}

TEST_F(Strip, APlainHitOnAWaitingEnemyMakesItEngage) {
    load(enemy("A", -3.0f) + ", " + enemy("B", -4.0f) + ", " + enemy("C", -5.0f));
    EnemyManager::getActiveEnemies();
    for (auto* n : {"A", "B", "C"}) ai(n)->enemyTactic = ENEMYTACTIC::KEEPMEDIUMDISTANCE;
    ai("A")->enemyTactic = ENEMYTACTIC::ENGAGE;
    ai("C")->defendChance = 0;
    ai("C")->enemyState = UNITSTATE::IDLE;
    ai("C")->Hit(attack(1));
    EXPECT_EQ(ai("C")->enemyTactic, ENEMYTACTIC::ENGAGE);
    EXPECT_EQ(ai("A")->enemyTactic, ENEMYTACTIC::KEEPMEDIUMDISTANCE) << "the first other enemy is demoted";
    EXPECT_EQ(ai("B")->enemyTactic, ENEMYTACTIC::KEEPMEDIUMDISTANCE);
}

TEST_F(Strip, AHitWithoutAnInflictorIsDroppedQuietly) {
    load(enemy("E", -1.0f, -1.0f, R"("sightDistance": 0)"));
    EnemyAI* e = ai("E");
    const int before = health("E")->CurrentHp;
    DamageObject d(3, nullptr);
    e->Hit(d);
    EXPECT_EQ(health("E")->CurrentHp, before);
    EXPECT_TRUE(w.errors().empty());
}

// The fighter's own ground punch reaches an enemy lying in a level.
TEST_F(Strip, TheFightersGroundPunchHitsALyingEnemy) {
    load(enemy("E", -1.0f, -1.0f, R"("sightDistance": 0, "KnockdownTimeout": 3.0)"), 0.0f, -1.0f);
    EnemyAI* e = ai("E");
    auto* combat = fighter->getComponent<PlayerCombat>();
    combat->currentDirection = DIRECTION::Right;  // facing -X, toward the enemy
    DamageObject d = attack(1);
    d.knockDown = true;
    e->Hit(d);
    ASSERT_TRUE(w.stepUntil([&] { return e->enemyState == UNITSTATE::KNOCKDOWNGROUNDED; }, 3.0f));
    w.stepSeconds(0.6f);  // the slide after the landing
    const float gap = std::abs(e->transform().position().x - fighter->transform().position().x);
    if (gap > 1.3f) {  // walk back up to it: the knock-down slid it away
        fighter->transform().setPosition(e->transform().position() + eng::Vec3(1.0f, 0, 0));
        w.step();
    }
    ASSERT_TRUE(combat->NearbyEnemyDown());
    const int before = health("E")->CurrentHp;
    InputManager::CombatInputEvent(INPUTACTION::PUNCH);
    EXPECT_EQ(fighter->getComponent<UnitState>()->currentState, UNITSTATE::GROUNDPUNCH);
    const bool hit = w.stepUntil([&] { return health("E")->CurrentHp < before; }, 1.0f);
    ASSERT_TRUE(hit) << "fighter " << fighter->transform().position().x << "," << fighter->transform().position().z
                     << " enemy " << e->transform().position().x << "," << e->transform().position().z << " "
                     << e->transform().position().y << " state " << int(e->enemyState) << " fstate "
                     << int(fighter->getComponent<UnitState>()->currentState);
    EXPECT_EQ(e->enemyState, UNITSTATE::GROUNDHIT);
}

}  // namespace
}  // namespace enemytest

namespace enemytest {
namespace {

// A punch that lands and a kick straight after it: the Brawler's kick chain
// starts over, so its knock-down kick is never the second press.
TEST_F(Strip, TheBrawlersKickAfterALandedPunchIsTheFirstKick) {
    load(enemy("E", -0.9f, -1.0f, R"("sightDistance": 0, "defendChance": 0)"), 0.0f, -1.0f);
    health("E")->invulnerable = true;
    auto* combat = fighter->getComponent<PlayerCombat>();
    auto* st = fighter->getComponent<UnitState>();
    combat->currentDirection = DIRECTION::Right;
    InputManager::CombatInputEvent(INPUTACTION::PUNCH);
    ASSERT_EQ(st->currentState, UNITSTATE::PUNCH);
    ASSERT_TRUE(w.stepUntil([&] { return st->currentState == UNITSTATE::IDLE; }, 2.0f));
    ASSERT_TRUE(combat->targetHit);
    InputManager::CombatInputEvent(INPUTACTION::KICK);
    ASSERT_NE(combat->lastAttack, nullptr);
    EXPECT_EQ(combat->lastAttack->animTrigger, "Kick1");
    EXPECT_FALSE(combat->lastAttack->knockDown);
}

}  // namespace
}  // namespace enemytest

namespace enemytest {
namespace {

// A unit launched while pressed against a wall: the wall counts as ground to
// the launch's check, and a launch that pushes for as long as that holds
// climbs the wall to its top. Each launch stays low and comes down again.
enum class Launch { EnemyKnockedDown, FighterKnockedDown, FighterJumps };
struct WallCase {
    const char* name;
    Launch launch;
    friend void PrintTo(const WallCase& c, std::ostream* os) { *os << c.name; }
};
class LaunchAtAWall : public Strip, public ::testing::WithParamInterface<WallCase> {};

TEST_P(LaunchAtAWall, StaysLowAndComesDown) {
    const WallCase& c = GetParam();
    // A tall wall just behind the enemy (toward -x) and just ahead of the fighter's jump.
    const std::string wall = R"({"name": "Wall", "layer": "Environment", "position": [-2.1, 10, -1], "scale": [1, 20, 8],
        "components": [{"type": "BoxCollider"}]})";
    const bool enemyCase = c.launch == Launch::EnemyKnockedDown;
    // The enemy stands against the wall with the fighter beside it, or the
    // fighter stands against it with a still enemy beside it as the attacker.
    load(wall + ", " + enemy("E", enemyCase ? -1.3f : 0.5f, -1.0f, R"("sightDistance": 0)"), enemyCase ? 0.0f : -1.3f);
    eng::SceneObject* unit = enemyCase ? w.find("E") : fighter;
    DamageObject d = attack(1);
    d.knockDown = true;
    if (c.launch == Launch::EnemyKnockedDown) {
        ai("E")->Hit(d);
    } else if (c.launch == Launch::FighterKnockedDown) {
        DamageObject k = attack(1, w.find("E"));
        k.knockDown = true;
        fighter->getComponent<PlayerCombat>()->Hit(k);
    } else {
        InputManager::onInputEvent.invoke({1, 0});  // pressing toward the wall
        InputManager::onCombatInputEvent.invoke(INPUTACTION::JUMP);
    }
    float top = 0;
    for (int i = 0; i < 150; ++i) {
        w.step();
        top = std::max(top, unit->transform().position().y);
    }
    EXPECT_LT(top, 3.0f) << "climbed the wall";
    EXPECT_LT(unit->transform().position().y, 0.3f) << "came down";
}

INSTANTIATE_TEST_SUITE_P(Cases, LaunchAtAWall,
                         ::testing::Values(WallCase{"EnemyKnockedDown", Launch::EnemyKnockedDown},
                                           WallCase{"FighterKnockedDown", Launch::FighterKnockedDown},
                                           WallCase{"FighterJumps", Launch::FighterJumps}),
                         CaseName());

}  // namespace
}  // namespace enemytest
