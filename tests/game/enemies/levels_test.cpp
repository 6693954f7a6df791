// Whole levels headless: the waves come one after another as each level's
// data lists them and the last ends the level on "LevelComplete"; a fighter
// that stands still is beaten and "GameOver" shows.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/assets.h"
#include "engine/core/time.h"
#include "game/core/health_system.h"
#include "game/core/scene_search.h"
#include "game/enemies/enemy_ai.h"
#include "game/enemies/enemy_wave_system.h"
#include "game/player/player_combat.h"
#include "game/ui/ui_manager.h"
#include "support/test_world.h"

using namespace game;

namespace {

constexpr float Frame = 1.f / 60.f;

// One wave as the level's data lists it: object paths of its enemies.
struct WaveData {
    std::string name;
    std::vector<std::string> enemies, bosses, pool;
    int spawnMax = 2;
};

std::vector<WaveData> wavesOf(const std::string& level) {
    std::ifstream in(std::string(BRAWLER_ASSETS_DIR) + "/scenes/" + level + ".json");
    const nlohmann::json scene = nlohmann::json::parse(in);
    std::vector<WaveData> out;
    for (const auto& o : scene.at("objects"))
        for (const auto& c : o.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "EnemyWaveSystem")
                for (const auto& w : c.at("EnemyWaves")) {
                    WaveData d;
                    d.name = w.value("WaveName", "");
                    auto paths = [](const nlohmann::json& list) {
                        std::vector<std::string> v;
                        for (const auto& p : list) v.push_back(p.get<std::string>().substr(1));  // "@/A/B" -> "/A/B"
                        return v;
                    };
                    d.enemies = paths(w.value("EnemyList", nlohmann::json::array()));
                    d.bosses = paths(w.value("BossList", nlohmann::json::array()));
                    d.pool = paths(w.value("EnemySpawnList", nlohmann::json::array()));
                    d.spawnMax = w.value("spawnMaxCount", 2);
                    out.push_back(d);
                }
    return out;
}

std::string templateOf(const std::string& level, const std::string& path) {
    std::ifstream in(std::string(BRAWLER_ASSETS_DIR) + "/scenes/" + level + ".json");
    const nlohmann::json scene = nlohmann::json::parse(in);
    for (const auto& o : scene.at("objects"))
        for (const auto& c : o.value("children", nlohmann::json::array()))
            if ("/" + o.value("name", "") + "/" + c.value("name", "") == path) return c.value("template", "");
    return "";
}

bool showing(const char* screen) {
    auto* ui = findActiveComponent<UIManager>();
    return ui && ui->IsShowing(screen);
}

struct LevelCase {
    const char* name;
    int minWaves;
};

class Levels : public ::testing::TestWithParam<LevelCase> {
protected:
    test::TestWorld w;
};

bool inPlay(eng::SceneObject* o) { return o && o->activeInHierarchy() && !o->markedForDestroy(); }

// The level's waves come one after another as its data lists them: each
// wave's regulars and bosses come in when it starts (and none before), its
// reinforcements once they are beaten, the fighter walking into the beaten
// wave's area starts the next, and after the last "LevelComplete" shows.
TEST_P(Levels, WavesComeAsTheDataSaysAndTheLastEndsTheLevel) {
    const std::string level = GetParam().name;
    const std::vector<WaveData> data = wavesOf(level);
    ASSERT_GE(static_cast<int>(data.size()), GetParam().minWaves);
    ASSERT_TRUE(w.loadScene(level));
    w.step(1, Frame);
    EnemyWaveSystem* waves = EnemyWaveSystem::findActive();
    ASSERT_NE(waves, nullptr);
    ASSERT_EQ(waves->EnemyWaves.size(), data.size());
    int all = 0;
    for (const auto& d : data) all += static_cast<int>(d.enemies.size() + d.bosses.size() + d.pool.size());
    EXPECT_EQ(static_cast<int>(waves->StartAllEnemyCount), all);
    EXPECT_FALSE(data.back().bosses.empty()) << "the last wave has a boss";
    eng::SceneObject* fighter = eng::SceneObject::findWithTag("Player");
    ASSERT_NE(fighter, nullptr);
    fighter->getComponent<HealthSystem>()->invulnerable = true;

    auto beat = [&](const std::string& path) {
        eng::SceneObject* e = w.find(path);
        ASSERT_TRUE(inPlay(e)) << path << " is not in play";
        auto* h = e->getComponent<HealthSystem>();
        h->SubstractHealth(h->CurrentHp);
        w.step(1, Frame);
    };
    for (size_t i = 0; i < data.size(); ++i) {
        const WaveData& d = data[i];
        SCOPED_TRACE(d.name);
        w.step(3, Frame);
        ASSERT_EQ(waves->currentWave, static_cast<int>(i));
        std::set<std::string> kinds;
        for (const auto* list : {&d.enemies, &d.bosses}) {
            for (const std::string& path : *list) {
                EXPECT_TRUE(inPlay(w.find(path))) << path << " came with its wave";
                kinds.insert(templateOf(level, path));
            }
        }
        for (const std::string& path : d.bosses) EXPECT_EQ(templateOf(level, path), "Enemies/Boss") << path;
        EXPECT_GE(kinds.size(), 2u) << "a mix of enemy types";
        for (size_t later = i + 1; later < data.size(); ++later)
            for (const std::string& path : data[later].enemies) EXPECT_FALSE(inPlay(w.find(path))) << path << " came early";
        for (const std::string& path : d.pool) EXPECT_FALSE(inPlay(w.find(path))) << path << " came before the regulars went";
        for (const auto* list : {&d.enemies, &d.bosses})
            for (const std::string& path : *list) beat(path);
        // The reinforcements: each in play by now or brought in by the next defeat.
        for (int guard = 0; guard < 10 && !waves->EnemyWaves[i].waveComplete(); ++guard) {
            ASSERT_FALSE(waves->EnemyWaves[i].EnemySpawnedList.empty()) << "a reinforcement is in play";
            beat("/Enemies/" + waves->EnemyWaves[i].EnemySpawnedList.front()->name());
        }
        ASSERT_TRUE(waves->EnemyWaves[i].waveComplete());
        if (i + 1 < data.size()) {
            // The camera waits at the beaten area; the fighter walks into it.
            eng::SceneObject* area = w.find("/Areas/Area" + std::to_string(i + 1));
            ASSERT_NE(area, nullptr);
            EXPECT_FALSE(inPlay(w.find(data[i + 1].enemies.front()))) << "the next wave waits for the fighter";
            const eng::Vec3 a = area->transform().position();
            fighter->transform().setPosition({a.x, 0.1f, -2.0f});
            w.step(10, Frame);
        }
    }
    EXPECT_FLOAT_EQ(PlayerCombat::progress, 100.f);
    bool complete = false;
    for (int i = 0; i < 1200 && !complete; ++i) {  // slow motion, fade, screen: well within 20 s
        w.step(1, Frame);
        complete = showing("LevelComplete");
    }
    EXPECT_TRUE(complete);
    EXPECT_FALSE(showing("GameOver"));
    EXPECT_TRUE(w.errors().empty()) << w.errors().front();
}

TEST_P(Levels, AFighterThatStandsStillIsBeaten) {
    const std::string level = GetParam().name;
    ASSERT_TRUE(w.loadScene(level));
    // Stand in the first wave's area, where its enemies find the fighter.
    bool over = false;
    float played = 0;
    while (played < 240.f && !over) {
        w.step(1, Frame);
        played += Frame;
        over = showing("GameOver");
    }
    EXPECT_TRUE(over) << "after " << played << " s";
    EXPECT_FALSE(showing("LevelComplete"));
    EXPECT_TRUE(w.errors().empty()) << w.errors().front();
}

INSTANTIATE_TEST_SUITE_P(All, Levels,
                         ::testing::Values(LevelCase{"Level1", 3}, LevelCase{"Level2", 3}, LevelCase{"Level3", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
