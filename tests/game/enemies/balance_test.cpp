// The three fighters measured in play against every enemy type (see
// balance_measure.h). The checks hold each fighter to its strength and keep
// the enemies answerable: the Striker deals the most damage per second, the
// Bruiser has the most health and beats the heavy enemies faster than the
// Brawler, and the Brawler's fists reach the furthest; no Heavy or Boss fight
// drags on; the Piper swings from no further than every fighter's fists hit
// back; the Boss's slam gives a fighter time to get out of its way.
#include <cstdio>

#include "balance_measure.h"

namespace enemytest {
namespace {

// A fighter's best chain beats a Heavy within this, and a Boss within this.
constexpr float HeavyFightSeconds = 14.f;
constexpr float BossFightSeconds = 28.f;
// The slam's wind-up, at least; and the reaction time a fighter is given.
constexpr float SlamWindUpSeconds = 0.8f;
constexpr float ReactionSeconds = 0.35f;

TEST(FighterBalance, EachFighterHasAClearStrength) {
    const BalanceTable t = measureBalance(ReactionSeconds);
    std::printf("%s", t.text.c_str());
    for (const char* f : BalanceFighters)
        for (const char* e : BalanceEnemies) EXPECT_TRUE(t.best.at(f).at(e).beaten) << f << " never beat the " << e;
    // The Striker: the most damage per second against every enemy, the least health.
    for (const char* e : BalanceEnemies) {
        EXPECT_GT(t.best.at("Striker").at(e).dps, t.best.at("Brawler").at(e).dps) << e;
        EXPECT_GT(t.best.at("Striker").at(e).dps, t.best.at("Bruiser").at(e).dps) << e;
    }
    // The Bruiser: the most health, and its heavy hits beat the heavy enemies faster than the Brawler's.
    for (const char* e : {"Heavy", "Boss"}) EXPECT_GT(t.best.at("Bruiser").at(e).dps, t.best.at("Brawler").at(e).dps) << e;
    EXPECT_GT(t.fighterHp.at("Bruiser"), t.fighterHp.at("Brawler"));
    EXPECT_GT(t.fighterHp.at("Brawler"), t.fighterHp.at("Striker"));
    // The Brawler: its fists reach the furthest.
    EXPECT_GT(t.reach.at("Brawler").at("punches"), t.reach.at("Striker").at("punches"));
    EXPECT_GT(t.reach.at("Brawler").at("punches"), t.reach.at("Bruiser").at("punches"));
    // No heavy fight drags on.
    for (const char* f : BalanceFighters) {
        EXPECT_LT(t.best.at(f).at("Heavy").seconds, HeavyFightSeconds) << f;
        EXPECT_LT(t.best.at(f).at("Boss").seconds, BossFightSeconds) << f;
    }
    // Every enemy hurts the fighter that stands still (its attacks reach), and
    // none reaches further than the fighters can hit back from: the pipe no
    // further than the Brawler's fists or any fighter's longest chain.
    for (const char* f : BalanceFighters)
        for (const char* e : BalanceEnemies) EXPECT_GT(t.taken.at(f).at(e), 0.5f) << e << " on the " << f;
    for (const char* e : BalanceEnemies)
        for (float r : t.enemyReach.at(e)) EXPECT_GT(r, 0.f) << e << " has an attack that never lands";
    for (const char* f : BalanceFighters)
        EXPECT_LE(t.enemySwingGap.at("Piper"), t.reach.at(f).at("punches")) << "the Piper swings from out of the " << f << "'s reach";
    // The slam: a wind-up a fighter can see, and a way out for one who reacts:
    // every fighter gets away by stepping back, the two lighter ones also aside.
    EXPECT_TRUE(t.slamHitsWhoStays);
    EXPECT_GE(t.slamWindUp, SlamWindUpSeconds);
    for (const char* f : BalanceFighters) EXPECT_TRUE(t.slam.at(f).back) << f;
    for (const char* f : {"Brawler", "Striker"}) EXPECT_TRUE(t.slam.at(f).aside) << f;
}

}  // namespace
}  // namespace enemytest
