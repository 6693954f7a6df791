// A swing cut short lands nothing. A unit struck (or blocking) in the very
// frame its swing starts has set the swing's trigger but not yet begun its
// clip; the reaction takes over and the swing must not follow it and land.
// Struck after the swing's hit frame, the swing has landed as before.
#include <gtest/gtest.h>

#include "enemy_fixture.h"
#include "game/core/input_manager.h"

using namespace game;

namespace enemytest {
namespace {

constexpr int Plenty = 100000;

// An enemy swings at the fighter; the fighter strikes it `strikeAfter`
// seconds into the swing (negative: never).
struct EnemySwingCase {
    const char* name;
    const char* tpl;
    bool slam;           // the Boss's slam rather than the first attack of the list
    float strikeAfter;
    bool enemyBlocks;    // the enemy blocks the fighter's blow (it may block mid-swing)
    bool landsOnFighter;
    friend void PrintTo(const EnemySwingCase& c, std::ostream* os) { *os << c.name; }
};
class EnemySwingCut : public Strip, public ::testing::WithParamInterface<EnemySwingCase> {};

TEST_P(EnemySwingCut, LandsOnlyWhenNotCutBeforeItsHitFrame) {
    const EnemySwingCase& c = GetParam();
    const float fighterX = c.slam ? 1.3f : 1.0f;
    const std::string fields = std::string(R"("sightDistance": 0, "PickRandomAttack": false, "defendChance": )") +
                               (c.enemyBlocks ? "100, \"canDefendDuringAttack\": true" : "0");
    load(enemy("E", 0, -1.0f, fields, c.tpl), fighterX, -1.0f);
    auto* hp = fighter->getComponent<HealthSystem>();
    hp->MaxHp = hp->CurrentHp = Plenty;
    EnemyAI* e = ai("E");
    ASSERT_NE(e, nullptr);
    HealthSystem* enemyHp = health("E");
    enemyHp->MaxHp = enemyHp->CurrentHp = Plenty;
    e->LookAtTarget(fighter);
    w.stepSeconds(0.5f);  // turned toward the fighter

    e->AttackCounter = c.slam ? static_cast<int32_t>(e->AttackList.size()) - 1 : 0;
    e->ATTACK();
    ASSERT_EQ(e->enemyState, UNITSTATE::ATTACK);
    ASSERT_NE(e->lastAttack, nullptr);
    if (c.slam) {
        ASSERT_EQ(e->lastAttack->animTrigger, "Slam");
    }
    const float start = now();
    if (c.strikeAfter >= 0) {
        w.stepUntil([&] { return now() - start >= c.strikeAfter; }, c.strikeAfter + 1);
        e->Hit(attack(1));
        EXPECT_EQ(e->enemyState, c.enemyBlocks ? UNITSTATE::DEFEND : UNITSTATE::HIT);
    }
    // Longer than any swing of the enemy, shorter than its next one.
    w.stepSeconds(1.8f);
    if (c.landsOnFighter)
        EXPECT_LT(hp->CurrentHp, Plenty) << "the swing did not land";
    else
        EXPECT_EQ(hp->CurrentHp, Plenty) << "a swing cut short landed";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EnemySwingCut,
    ::testing::Values(EnemySwingCase{"ThugUnhindered", "Enemies/Thug", false, -1, false, true},
                      EnemySwingCase{"ThugStruckAsItStarts", "Enemies/Thug", false, 0, false, false},
                      EnemySwingCase{"ThugStruckBeforeItsHitFrame", "Enemies/Thug", false, 0.07f, false, false},
                      EnemySwingCase{"ThugStruckJustBeforeItsHitFrame", "Enemies/Thug", false, 0.135f, false, false},
                      EnemySwingCase{"ThugStruckAfterItsHitFrame", "Enemies/Thug", false, 0.3f, false, true},
                      EnemySwingCase{"ThugBlocksAsItStarts", "Enemies/Thug", false, 0, true, false},
                      EnemySwingCase{"HeavyStruckAsItStarts", "Enemies/Heavy", false, 0, false, false},
                      EnemySwingCase{"BossSlamUnhindered", "Enemies/Boss", true, -1, false, true},
                      EnemySwingCase{"BossSlamStruckAsItStarts", "Enemies/Boss", true, 0, false, false},
                      EnemySwingCase{"BossSlamStruckInItsWindUp", "Enemies/Boss", true, 0.5f, false, false},
                      EnemySwingCase{"BossSlamStruckAfterItLands", "Enemies/Boss", true, 1.3f, false, true}),
    CaseName());

// The fighter punches at an enemy and is struck `strikeAfter` seconds into
// the punch (negative: never).
struct FighterSwingCase {
    const char* name;
    float strikeAfter;
    bool landsOnEnemy;
    friend void PrintTo(const FighterSwingCase& c, std::ostream* os) { *os << c.name; }
};
class FighterSwingCut : public Strip, public ::testing::WithParamInterface<FighterSwingCase> {};

TEST_P(FighterSwingCut, LandsOnlyWhenNotCutBeforeItsHitFrame) {
    const FighterSwingCase& c = GetParam();
    load(enemy("E", -0.9f, -1.0f, R"("sightDistance": 0, "defendChance": 0)"), 0.0f, -1.0f);
    auto* hp = fighter->getComponent<HealthSystem>();
    hp->MaxHp = hp->CurrentHp = Plenty;
    HealthSystem* enemyHp = health("E");
    enemyHp->MaxHp = enemyHp->CurrentHp = Plenty;
    EnemyAI* e = ai("E");
    auto* combat = fighter->getComponent<PlayerCombat>();
    auto* st = fighter->getComponent<UnitState>();
    combat->currentDirection = DIRECTION::Right;  // facing -X, toward the enemy
    InputManager::CombatInputEvent(INPUTACTION::PUNCH);
    ASSERT_EQ(st->currentState, UNITSTATE::PUNCH);
    const float start = now();
    if (c.strikeAfter >= 0) {
        w.stepUntil([&] { return now() - start >= c.strikeAfter; }, c.strikeAfter + 1);
        combat->Hit(attack(1, e->gameObject()));
        EXPECT_EQ(st->currentState, UNITSTATE::HIT);
    }
    w.stepSeconds(1.0f);
    if (c.landsOnEnemy)
        EXPECT_LT(enemyHp->CurrentHp, Plenty) << "the punch did not land";
    else
        EXPECT_EQ(enemyHp->CurrentHp, Plenty) << "a punch cut short landed";
}

INSTANTIATE_TEST_SUITE_P(Cases, FighterSwingCut,
                         ::testing::Values(FighterSwingCase{"Unhindered", -1, true},
                                           FighterSwingCase{"StruckAsItStarts", 0, false},
                                           FighterSwingCase{"StruckJustBeforeItsHitFrame", 0.12f, false},
                                           FighterSwingCase{"StruckAfterItsHitFrame", 0.25f, true}),
                         CaseName());

}  // namespace
}  // namespace enemytest
