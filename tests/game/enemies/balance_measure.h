#pragma once
// Measures the fighters against the enemies in the real simulation, each
// pairing in a strip of its own, from the shipped templates:
// - the time for a fighter to beat a standing enemy (which still blocks and
//   falls) with one chain, and the damage per second it deals;
// - each enemy's damage per second on a fighter who stands and takes it;
// - the reach of one press of each fighter's chains on a Piper and of each
//   enemy attack on the Brawler (the widest gap between the two units'
//   middles at which it still lands), and the widest gap an enemy walking up
//   to a fighter starts its swings from;
// - the Boss's slam: how long from the start of the swing to the hit, and
//   whether each fighter, reacting after a human's reaction time, gets out
//   of it by stepping back or aside.
// The balance test checks these numbers; the balance table program prints
// them.
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "enemy_fixture.h"
#include "engine/core/random.h"
#include "game/core/input_manager.h"

namespace enemytest {

inline const char* const BalanceFighters[] = {"Brawler", "Striker", "Bruiser"};
inline const char* const BalanceEnemies[] = {"Thug", "Piper", "Heavy", "Boss"};

struct Outcome {
    float seconds = 0;  // to beat the enemy (or the time limit)
    float dps = 0;      // damage dealt per second
    bool beaten = false;
};

// How the slam went for a fighter who reacted `reaction` seconds after the swing began.
struct SlamOutcome {
    bool back = false, aside = false;  // whether stepping back, or aside, got away
};

// One pairing in a world of its own.
class Balance : public Strip {
public:
    static constexpr float Limit = 120.f;  // seconds before a fight counts as not won
    void TestBody() override {}
    using Strip::ai;
    using Strip::enemy;
    using Strip::fighter;
    using Strip::load;
    ~Balance() override { TearDown(); }

    // Fighter `f` beats enemy `e` with punches or kicks.
    Outcome attackRun(const std::string& f, const std::string& e, game::INPUTACTION chain, uint64_t seed) {
        fighterTemplate = "Characters/" + f;
        load(enemy("E", -1.2f, -1.2f, R"("sightDistance": 0)", "Enemies/" + e), 0.0f, -1.2f);
        eng::Random::seed(seed);
        game::EnemyAI* en = ai("E");
        game::HealthSystem* hp = health("E");
        const int full = hp->FullHp();
        const float start = now();
        int frame = 0;
        while (!en->isDead && now() - start < Limit) {
            const eng::Vec3 me = fighter->transform().position(), it = en->transform().position();
            const float dx = it.x - me.x, dz = it.z - me.z;
            eng::Vec2 dir(0, 0);
            if (std::abs(dx) > 1.0f) dir.x = dx < 0 ? 1.f : -1.f;  // screen right is -X
            if (std::abs(dz) > 0.25f) dir.y = dz < 0 ? 1.f : -1.f;  // stick up is -Z
            game::InputManager::InputEvent(dir);
            if (dir == eng::Vec2(0, 0) && ++frame % 4 == 0) game::InputManager::CombatInputEvent(chain);
            w.step();
        }
        Outcome o;
        o.seconds = now() - start;
        o.beaten = en->isDead;
        o.dps = static_cast<float>(full - hp->CurrentHp) / o.seconds;
        return o;
    }

    // Enemy `e`'s damage per second on fighter `f`, who stands and takes it for 30 s.
    float enemyDps(const std::string& f, const std::string& e) {
        fighterTemplate = "Characters/" + f;
        load(enemy("E", -1.2f, -1.2f, "", "Enemies/" + e), 0.0f, -1.2f);
        game::HealthSystem* hp = fighter->getComponent<game::HealthSystem>();
        hp->MaxHp = hp->CurrentHp = 100000;
        const float start = now();
        w.stepSeconds(30.f);
        return static_cast<float>(100000 - hp->CurrentHp) / (now() - start);
    }

    // Whether one press of `chain` by fighter `f` lands on a Piper (which here
    // never blocks) whose middle is `gap` ahead along x.
    bool fighterLands(const std::string& f, game::INPUTACTION chain, float gap) {
        fighterTemplate = "Characters/" + f;
        withSound = false;
        load(enemy("E", -gap, -1.2f, R"("sightDistance": 0, "defendChance": 0)", "Enemies/Piper"), 0.0f, -1.2f);
        game::HealthSystem* hp = health("E");
        const int before = hp->CurrentHp;
        game::InputManager::CombatInputEvent(chain);
        w.stepSeconds(1.0f);
        return hp->CurrentHp < before;
    }

    // Whether enemy `e`'s attack number `index` lands on a fighter whose middle is `gap` ahead.
    bool enemyLands(const std::string& e, int index, float gap) {
        withSound = false;
        load(enemy("E", -gap, -1.2f, R"("sightDistance": 0)", "Enemies/" + e), 0.0f, -1.2f);
        game::HealthSystem* hp = fighter->getComponent<game::HealthSystem>();
        hp->MaxHp = hp->CurrentHp = 100000;
        game::EnemyAI* en = ai("E");
        en->PickRandomAttack = false;
        en->AttackCounter = index;
        en->ATTACK();
        w.stepSeconds(1.6f);
        return hp->CurrentHp < 100000;
    }

    // The widest gap along x from which enemy `e`, walking up to a fighter
    // who stands and takes it, starts a swing (over 10 s).
    float swingGap(const std::string& e) {
        withSound = false;
        load(enemy("E", -4.0f, -1.2f, R"("sightDistance": 30)", "Enemies/" + e), 0.0f, -1.2f);
        game::HealthSystem* hp = fighter->getComponent<game::HealthSystem>();
        hp->MaxHp = hp->CurrentHp = 100000;
        game::EnemyAI* en = ai("E");
        float widest = 0;
        game::UNITSTATE was = en->enemyState;
        for (int i = 0; i < 600; ++i) {
            w.step();
            if (en->enemyState == game::UNITSTATE::ATTACK && was != game::UNITSTATE::ATTACK)
                widest = std::max(widest, std::abs(en->transform().position().x - fighter->transform().position().x));
            was = en->enemyState;
        }
        return widest;
    }

    // The Boss's last attack (the slam) begun on fighter `f` `gap` ahead; after
    // `reaction` seconds the fighter walks away (back) or in depth (aside), or stays.
    enum class Answer { Stay, Back, Aside };
    bool slamLands(const std::string& f, float gap, Answer answer, float reaction, float* windUp = nullptr) {
        fighterTemplate = "Characters/" + f;
        withSound = false;
        load(enemy("E", -gap, -1.2f, R"("sightDistance": 0)", "Enemies/Boss"), 0.0f, -1.2f);
        game::HealthSystem* hp = fighter->getComponent<game::HealthSystem>();
        hp->MaxHp = hp->CurrentHp = 100000;
        game::EnemyAI* en = ai("E");
        en->PickRandomAttack = false;
        en->AttackCounter = static_cast<int32_t>(en->AttackList.size()) - 1;
        const float start = now();
        en->ATTACK();
        bool hit = false;
        while (now() - start < 2.0f && !hit) {
            if (now() - start >= reaction) {
                if (answer == Answer::Back) game::InputManager::InputEvent({-1, 0});  // away from the boss at -x
                if (answer == Answer::Aside) game::InputManager::InputEvent({0, 1});  // stick up: deeper
            }
            w.step();
            hit = hp->CurrentHp < 100000;
            if (hit && windUp) *windUp = now() - start;
        }
        game::InputManager::InputEvent({0, 0});
        return hit;
    }
};

// The widest gap (to 0.01 m) at which `lands(gap)` holds, searched in lo … hi; 0 if it never does.
template <class F>
float widestGap(F lands, float lo = 0.6f, float hi = 2.6f) {
    if (!lands(lo)) return 0;
    for (int i = 0; i < 8; ++i) {
        const float mid = (lo + hi) / 2;
        if (lands(mid))
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

struct BalanceTable {
    // best[f][e]: the better of the two chains; runs[f][chain][e]: each chain.
    std::map<std::string, std::map<std::string, Outcome>> best;
    std::map<std::string, std::map<std::string, std::map<std::string, Outcome>>> runs;
    std::map<std::string, int> fighterHp;
    std::map<std::string, std::map<std::string, float>> taken;      // [fighter][enemy] dps
    std::map<std::string, std::map<std::string, float>> reach;      // [fighter]["punches"/"kicks"]
    std::map<std::string, std::vector<float>> enemyReach;           // [enemy][attack]
    std::map<std::string, float> enemySwingGap;                     // [enemy] widest gap it swings from
    float slamWindUp = 0;
    bool slamHitsWhoStays = false;
    std::map<std::string, SlamOutcome> slam;                        // [fighter]
    float slamGap = 0, reactionTime = 0;
    std::string text;
};

inline const char* chainName(game::INPUTACTION c) { return c == game::INPUTACTION::PUNCH ? "punches" : "kicks"; }

// Measures everything above; `reaction` is the fighter's reaction time to the slam.
inline BalanceTable measureBalance(float reaction = 0.35f, float slamGap = 1.3f) {
    using game::INPUTACTION;
    BalanceTable t;
    t.reactionTime = reaction;
    t.slamGap = slamGap;
    char cell[192];  // room for the longest line, the slam's
    std::string& out = t.text;
    out = "| fighter | chain | reach | Thug | Piper | Heavy | Boss |\n|---|---|---|---|---|---|---|\n";
    for (const char* f : BalanceFighters) {
        for (INPUTACTION chain : {INPUTACTION::PUNCH, INPUTACTION::KICK}) {
            const float r = widestGap([&](float gap) { return Balance().fighterLands(f, chain, gap); });
            t.reach[f][chainName(chain)] = r;
            std::snprintf(cell, sizeof cell, "| %s | %s | %.2f m", f, chainName(chain), r);
            std::string row = cell;
            for (const char* e : BalanceEnemies) {
                // Blocks are random: three fights, their times and damage added up.
                Outcome o;
                float dealt = 0;
                o.beaten = true;
                for (uint64_t seed : {1u, 2u, 3u}) {
                    Balance run;
                    const Outcome one = run.attackRun(f, e, chain, seed);
                    if (!t.fighterHp.count(f)) t.fighterHp[f] = run.fighter->getComponent<game::HealthSystem>()->FullHp();
                    o.seconds += one.seconds / 3;
                    dealt += one.dps * one.seconds;
                    o.beaten = o.beaten && one.beaten;
                }
                o.dps = dealt / (3 * o.seconds);
                std::snprintf(cell, sizeof cell, " | %.1f s, %.1f dps%s", o.seconds, o.dps, o.beaten ? "" : " (not beaten)");
                row += cell;
                t.runs[f][chainName(chain)][e] = o;
                Outcome& b = t.best[f][e];
                if (o.dps > b.dps) b = o;
            }
            out += row + " |\n";
        }
    }
    out += "\n| enemy's dps on | Thug | Piper | Heavy | Boss |\n|---|---|---|---|---|\n";
    for (const char* f : BalanceFighters) {
        std::string row = std::string("| ") + f + " (" + std::to_string(t.fighterHp[f]) + " hp)";
        for (const char* e : BalanceEnemies) {
            const float d = Balance().enemyDps(f, e);
            t.taken[f][e] = d;
            std::snprintf(cell, sizeof cell, " | %.2f dps, %.0f s", d, d > 0 ? t.fighterHp[f] / d : 0.f);
            row += cell;
        }
        out += row + " |\n";
    }
    out += "\n| enemy | swings from | reach of each attack |\n|---|---|---|\n";
    for (const char* e : BalanceEnemies) {
        size_t n = 0;
        {
            Balance probe;
            probe.load(Balance::enemy("E", -3, -1.2f, R"("sightDistance": 0)", std::string("Enemies/") + e), 0.0f, -1.2f);
            n = probe.ai("E")->AttackList.size();
        }
        t.enemySwingGap[e] = Balance().swingGap(e);
        std::snprintf(cell, sizeof cell, "| %s | %.2f m |", e, t.enemySwingGap[e]);
        std::string row = cell;
        for (size_t i = 0; i < n; ++i) {
            const float r = widestGap([&](float gap) { return Balance().enemyLands(e, static_cast<int>(i), gap); });
            t.enemyReach[e].push_back(r);
            std::snprintf(cell, sizeof cell, " %.2f m", r);
            row += cell;
        }
        out += row + " |\n";
    }
    t.slamHitsWhoStays = Balance().slamLands("Brawler", slamGap, Balance::Answer::Stay, 0, &t.slamWindUp);
    std::snprintf(cell, sizeof cell, "\nBoss slam at %.1f m: the hit %.2f s after the swing begins%s; reacting after %.2f s:\n",
                  slamGap, t.slamWindUp, t.slamHitsWhoStays ? "" : " (a fighter standing still was missed)", reaction);
    out += cell;
    for (const char* f : BalanceFighters) {
        SlamOutcome& o = t.slam[f];
        o.back = !Balance().slamLands(f, slamGap, Balance::Answer::Back, reaction);
        o.aside = !Balance().slamLands(f, slamGap, Balance::Answer::Aside, reaction);
        out += std::string("- ") + f + ": stepping back " + (o.back ? "gets away" : "is hit") + ", stepping aside " +
               (o.aside ? "gets away" : "is hit") + "\n";
    }
    return t;
}

}  // namespace enemytest
