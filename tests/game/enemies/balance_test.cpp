// The three fighters measured in play against every enemy type: each fighter
// walks up to a standing enemy (which still blocks and falls) and attacks
// with one chain until it is beaten; each enemy in turn attacks a fighter
// that only takes it. The table shows what each fighter is good at, and the
// checks hold each fighter to its strength.
#include <cmath>
#include <cstdio>
#include <map>

#include "enemy_fixture.h"
#include "engine/core/random.h"
#include "game/core/input_manager.h"

namespace enemytest {
namespace {

using namespace game;

const char* const Fighters[] = {"Brawler", "Striker", "Bruiser"};
const char* const Enemies[] = {"Thug", "Piper", "Heavy", "Boss"};

struct Outcome {
    float seconds = 0;  // to beat the enemy (or the time limit)
    float dps = 0;      // damage dealt per second
    bool beaten = false;
};

// One pairing in a world of its own.
class Balance : public Strip {
public:
    void TestBody() override {}
    using Strip::fighter;
    ~Balance() override { TearDown(); }
    // Fighter `f` beats enemy `e` with punches or kicks.
    Outcome attackRun(const std::string& f, const std::string& e, INPUTACTION chain, uint64_t seed) {
        fighterTemplate = "Characters/" + f;
        load(enemy("E", -1.2f, -1.2f, R"("sightDistance": 0)", "Enemies/" + e), 0.0f, -1.2f);
        eng::Random::seed(seed);
        EnemyAI* en = ai("E");
        HealthSystem* hp = health("E");
        const int full = hp->FullHp();
        const float start = now(), limit = 120.f;
        int frame = 0;
        while (!en->isDead && now() - start < limit) {
            const eng::Vec3 me = fighter->transform().position(), it = en->transform().position();
            const float dx = it.x - me.x, dz = it.z - me.z;
            eng::Vec2 dir(0, 0);
            if (std::abs(dx) > 1.0f) dir.x = dx < 0 ? 1.f : -1.f;  // screen right is -X
            if (std::abs(dz) > 0.25f) dir.y = dz < 0 ? 1.f : -1.f;  // stick up is -Z
            InputManager::InputEvent(dir);
            if (dir == eng::Vec2(0, 0) && ++frame % 4 == 0) InputManager::CombatInputEvent(chain);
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
        HealthSystem* hp = fighter->getComponent<HealthSystem>();
        hp->MaxHp = hp->CurrentHp = 100000;
        const float start = now();
        w.stepSeconds(30.f);
        return static_cast<float>(100000 - hp->CurrentHp) / (now() - start);
    }
};

TEST(FighterBalance, EachFighterHasAClearStrength) {
    std::map<std::string, std::map<std::string, Outcome>> best;
    std::map<std::string, int> fighterHp;
    std::string table = "| fighter | chain | Thug | Piper | Heavy | Boss |\n|---|---|---|---|---|---|\n";
    for (const char* f : Fighters) {
        for (INPUTACTION chain : {INPUTACTION::PUNCH, INPUTACTION::KICK}) {
            std::string row = std::string("| ") + f + " | " + (chain == INPUTACTION::PUNCH ? "punches" : "kicks");
            for (const char* e : Enemies) {
                // Blocks are random: three fights, their times and damage added up.
                Outcome o;
                float dealt = 0;
                o.beaten = true;
                for (uint64_t seed : {1u, 2u, 3u}) {
                    Balance run;
                    const Outcome one = run.attackRun(f, e, chain, seed);
                    if (!fighterHp.count(f)) fighterHp[f] = run.fighter->getComponent<HealthSystem>()->FullHp();
                    o.seconds += one.seconds / 3;
                    dealt += one.dps * one.seconds;
                    o.beaten = o.beaten && one.beaten;
                }
                o.dps = dealt / (3 * o.seconds);
                char cell[64];
                std::snprintf(cell, sizeof cell, " | %.1f s, %.1f dps%s", o.seconds, o.dps, o.beaten ? "" : " (not beaten)");
                row += cell;
                EXPECT_TRUE(o.beaten) << f << " never beat the " << e;
                Outcome& b = best[f][e];
                if (o.dps > b.dps) b = o;
            }
            table += row + " |\n";
        }
    }
    table += "\n| enemy's dps on | Thug | Piper | Heavy | Boss |\n|---|---|---|---|---|\n";
    std::map<std::string, std::map<std::string, float>> taken;
    for (const char* f : Fighters) {
        std::string row = std::string("| ") + f + " (" + std::to_string(fighterHp[f]) + " hp)";
        for (const char* e : Enemies) {
            Balance run;
            const float d = run.enemyDps(f, e);
            taken[f][e] = d;
            char cell[64];
            std::snprintf(cell, sizeof cell, " | %.2f dps, %.0f s", d, d > 0 ? fighterHp[f] / d : 0.f);
            row += cell;
        }
        table += row + " |\n";
    }
    std::printf("%s", table.c_str());
    // The Striker deals the most damage per second against every enemy and
    // has the least health; the Bruiser has the most, and its heavy hits beat
    // the heavy enemies faster than the Brawler's.
    for (const char* e : Enemies) {
        EXPECT_GT(best["Striker"][e].dps, best["Brawler"][e].dps) << e;
        EXPECT_GT(best["Striker"][e].dps, best["Bruiser"][e].dps) << e;
    }
    for (const char* e : {"Heavy", "Boss"}) EXPECT_GT(best["Bruiser"][e].dps, best["Brawler"][e].dps) << e;
    EXPECT_GT(fighterHp["Bruiser"], fighterHp["Brawler"]);
    EXPECT_GT(fighterHp["Brawler"], fighterHp["Striker"]);
    // Every enemy hurts the fighter that stands still (its attacks reach).
    for (const char* f : Fighters)
        for (const char* e : Enemies) EXPECT_GT(taken[f][e], 0.5f) << e << " on the " << f;
}

}  // namespace
}  // namespace enemytest
