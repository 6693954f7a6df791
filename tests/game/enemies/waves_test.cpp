// The wave system: the level's progress, reinforcements, waves of bosses,
// the areas that open as waves are beaten, the level end, the attacker
// limit and one analytics hit per defeat.
#include <gtest/gtest.h>

#include <set>

#include "../common/probes.h"
#include "enemy_fixture.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "game/enemies/area_collider_trigger.h"
#include "game/enemies/auto_attack.h"
#include "game/enemies/enemy_wave_system.h"
#include "game/fx/camera_follow.h"
#include "game/ui/hand_pointer.h"
#include "engine/ui/image.h"

using namespace game;

namespace enemytest {
namespace {

// A strip with a screen manager stand-in and a wave system (placed last, after
// the enemies). `waves` is the EnemyWaves array; `fields` more members of the
// wave system.
class Waves : public Strip {
protected:
    gametest::FakeUIManager* ui = nullptr;
    EnemyWaveSystem* ws = nullptr;

    void loadWaves(const std::string& enemies, const std::string& waves, const std::string& fields = "") {
        std::string extra = R"({"name": "Screens", "components": [{"type": "FakeUIManager"}]},
            {"name": "Cam", "tag": "MainCamera", "position": [2, 2, 6], "components": [{"type": "Camera"}]})";
        if (!enemies.empty()) extra += ", " + enemies;
        extra += R"(, {"name": "Waves", "components": [{"type": "EnemyWaveSystem", "EnemyWaves": )" + waves +
                 (fields.empty() ? "" : ", " + fields) + "}]}";
        load(extra, 5.0f);
        ui = w.find("Screens")->getComponent<gametest::FakeUIManager>();
        ws = w.find("Waves")->getComponent<EnemyWaveSystem>();
        ASSERT_TRUE(ui && ws);
    }
    // A still enemy far from the fighter.
    static std::string still(const std::string& name, float x, const std::string& tpl = "Enemies/Thug") {
        return enemy(name, x, -1.0f, R"("sightDistance": 0)", tpl);
    }
    void defeat(const std::string& name) {
        eng::SceneObject* o = w.find(name);
        ASSERT_NE(o, nullptr) << name;
        ASSERT_TRUE(o->activeInHierarchy()) << name << " is not in play";
        auto* h = o->getComponent<HealthSystem>();
        h->SubstractHealth(h->CurrentHp);
        w.step();
    }
    bool active(const std::string& name) {
        eng::SceneObject* o = w.find(name);
        return o && o->activeInHierarchy() && !o->markedForDestroy();
    }
    int aliveOf(const EnemyWave::ObjectList& list) {
        int n = 0;
        for (auto& e : list)
            if (e.get() && e->activeInHierarchy()) ++n;
        return n;
    }
};

TEST_F(Waves, ProgressCountsDefeatsInThirdsWithOneDecimal) {
    loadWaves(still("A", -3) + ", " + still("B", -4) + ", " + still("C", -5),
              R"([{"EnemyList": ["@/A", "@/B", "@/C"]}])");
    EXPECT_FLOAT_EQ(ws->StartAllEnemyCount, 3);
    EXPECT_FLOAT_EQ(ui->barFill, 0);
    EXPECT_EQ(ui->progressText, "0 %");
    const struct {
        const char* who;
        const char* text;
        float fill;
    } steps[] = {{"A", "33.3 %", 1.f / 3}, {"B", "66.7 %", 2.f / 3}, {"C", "100.0 %", 1.f}};
    for (const auto& s : steps) {
        defeat(s.who);
        EXPECT_EQ(ui->progressText, s.text) << s.who;
        EXPECT_NEAR(ui->barFill, s.fill, 1e-5f) << s.who;
        EXPECT_NEAR(PlayerCombat::progress, s.fill * 100, 1e-3f) << s.who;
    }
}

TEST_F(Waves, EveryWaveEnemyIsHiddenUntilItsWaveStarts) {
    loadWaves(still("A", -3) + ", " + still("B", -8) + ", " + still("R", -9),
              R"([{"EnemyList": ["@/A"]}, {"EnemyList": ["@/B"], "EnemySpawnList": ["@/R"]}])");
    EXPECT_FLOAT_EQ(ws->StartAllEnemyCount, 3) << "counted before they were hidden";
    EXPECT_TRUE(active("A"));
    EXPECT_FALSE(active("B"));
    EXPECT_FALSE(active("R"));
}

struct SpawnCase {
    const char* name;
    int spawnMaxCount;
    int minPerDefeat, maxPerDefeat;
    friend void PrintTo(const SpawnCase& c, std::ostream* os) { *os << c.name; }
};
class Reinforcements : public Waves, public ::testing::WithParamInterface<SpawnCase> {};

TEST_P(Reinforcements, ComeOnlyAfterTheRegularsAndNeverMoreThanFourAlive) {
    const SpawnCase& c = GetParam();
    std::string enemies = still("A", -3) + ", " + still("B", -4);
    std::string pool;
    for (int i = 0; i < 6; ++i) {
        enemies += ", " + still("R" + std::to_string(i), -20.0f - i);
        pool += std::string(i ? ", " : "") + "\"@/R" + std::to_string(i) + "\"";
    }
    loadWaves(enemies, R"([{"EnemyList": ["@/A", "@/B"], "spawnMaxCount": )" + std::to_string(c.spawnMaxCount) +
                           R"(, "EnemySpawnList": [)" + pool + "]}]");
    EnemyWave& wave = ws->EnemyWaves[0];
    defeat("A");
    EXPECT_EQ(wave.EnemySpawnedList.size(), 0u) << "a regular enemy is still standing";
    defeat("B");
    size_t expectedPool = 6;
    int defeats = 0;
    while (!wave.waveComplete() && defeats < 20) {
        const size_t brought = expectedPool - wave.EnemySpawnList.size();
        if (defeats == 0 || expectedPool > 0) {
            EXPECT_GE(static_cast<int>(brought), std::min<int>(c.minPerDefeat, static_cast<int>(expectedPool)));
            EXPECT_LE(static_cast<int>(brought), c.maxPerDefeat);
        }
        expectedPool = wave.EnemySpawnList.size();
        EXPECT_LE(wave.EnemySpawnedList.size(), 4u);
        EXPECT_EQ(aliveOf(wave.EnemySpawnedList), static_cast<int>(wave.EnemySpawnedList.size()));
        for (auto& e : wave.EnemySpawnedList) {
            auto* ai = e->getComponent<EnemyAI>();
            EXPECT_FLOAT_EQ(ai->sightDistance, 50);
            const float dx = std::abs(e->transform().position().x - eng::Camera::main()->transform().position().x);
            EXPECT_TRUE(dx >= 10 - 1e-3f && dx <= 15 + 1e-3f) << dx;
        }
        ASSERT_FALSE(wave.EnemySpawnedList.empty());
        defeat(wave.EnemySpawnedList.front()->name());
        ++defeats;
    }
    EXPECT_TRUE(wave.waveComplete());
    EXPECT_EQ(defeats, 6);
}

INSTANTIATE_TEST_SUITE_P(Cases, Reinforcements,
                         ::testing::Values(SpawnCase{"OneAtATime", 2, 1, 1}, SpawnCase{"UpToFour", 5, 1, 4}),
                         CaseName());

TEST_F(Waves, ABossOnlyWaveEndsWithItsBossAndTheLevelCompletes) {
    loadWaves(still("A", -3) + ", " + still("Boss", -12, "Enemies/Boss"),
              R"([{"EnemyList": ["@/A"]}, {"BossList": ["@/Boss"]}])");
    defeat("A");
    EXPECT_EQ(ws->currentWave, 1);
    EXPECT_FALSE(active("Boss")) << "the next wave waits for the fighter to walk on";
    ws->StartNewWave();
    w.step();
    EXPECT_TRUE(active("Boss"));
    defeat("Boss");
    EXPECT_EQ(ws->currentWave, 2);
    // The fighter strikes his victory pose at once, holds it in full view for
    // the pose time (2.5 s unless the data says otherwise), then a 2 s fade,
    // and he goes and the end screen shows alone.
    w.stepSeconds(0.1f);
    ASSERT_NE(fighter->getComponent<PlayerCombat>(), nullptr);
    EXPECT_TRUE(fighter->getComponent<PlayerCombat>()->victorious);
    w.stepSeconds(2.3f);
    EXPECT_EQ(std::count(ui->calls.begin(), ui->calls.end(), "fadeOut:2.0"), 0) << "the pose is still in full view";
    w.stepSeconds(0.2f);
    EXPECT_EQ(std::count(ui->calls.begin(), ui->calls.end(), "fadeOut:2.0"), 1);
    w.stepSeconds(1.8f);
    EXPECT_EQ(std::count(ui->calls.begin(), ui->calls.end(), "show:LevelComplete:1"), 0);
    w.stepSeconds(0.3f);
    EXPECT_EQ(std::count(ui->calls.begin(), ui->calls.end(), "show:LevelComplete:1"), 1);
    EXPECT_EQ(eng::SceneObject::findWithTag("Player"), nullptr);
}

// How long the victory pose is shown before the fade comes from the wave
// system's data; a value that is no length of time is reported and the
// default used instead.
struct PoseCase {
    const char* name;
    const char* field;   // the data's victoryPoseTime, "" for none
    float fadeAfter;     // seconds from the last defeat to the fade
    bool reported;
};

class VictoryPose : public Waves, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(VictoryPose, IsShownForTheDataTimeBeforeTheLevelFades) {
    const PoseCase& c = GetParam();
    loadWaves(still("A", -3), R"([{"EnemyList": ["@/A"]}])",
              *c.field ? std::string(R"("victoryPoseTime": )") + c.field : std::string());
    defeat("A");
    auto fades = [&] { return std::count(ui->calls.begin(), ui->calls.end(), "fadeOut:2.0"); };
    w.stepSeconds(c.fadeAfter - 0.15f);
    EXPECT_TRUE(fighter->getComponent<PlayerCombat>()->victorious);
    EXPECT_EQ(fades(), 0) << "faded before the pose time";
    w.stepSeconds(0.3f);
    EXPECT_EQ(fades(), 1) << "no fade after the pose time";
    bool reported = false;
    for (const std::string& e : w.errors()) reported |= e.find("victoryPoseTime") != std::string::npos;
    EXPECT_EQ(reported, c.reported);
}

INSTANTIATE_TEST_SUITE_P(Cases, VictoryPose,
                         ::testing::Values(PoseCase{"Default", "", 2.5f, false}, PoseCase{"Short", "0.5", 0.5f, false},
                                           PoseCase{"Long", "4", 4.0f, false},
                                           PoseCase{"Negative", "-1", 2.5f, true}),
                         CaseName());

TEST_F(Waves, LoadingANewLevelWithoutANameOnlyRemovesTheFighter) {
    loadWaves(still("A", -3), R"([{"EnemyList": ["@/A"]}])", R"("loadNewLevel": true, "levelName": "")");
    defeat("A");
    w.stepSeconds(5.0f);  // the victory pose (2.5 s) and the fade (2 s)
    EXPECT_EQ(eng::SceneObject::findWithTag("Player"), nullptr);
    EXPECT_EQ(w.rt().activeSceneName(), "Inline");
    EXPECT_EQ(std::count(ui->calls.begin(), ui->calls.end(), "show:LevelComplete:1"), 0);
    EXPECT_TRUE(w.errors().empty());
}

TEST_F(Waves, ABeatenWavesAreaBecomesATriggerForTheNext) {
    const std::string areas = R"({"name": "Area1", "position": [-6, 1, -2], "components": [{"type": "BoxCollider", "enabled": false, "size": [2, 2, 6]}]},
        {"name": "Area2", "position": [-20, 1, -2], "components": [{"type": "BoxCollider", "enabled": false, "size": [2, 2, 6]}]})";
    loadWaves(areas + ", " + still("A", -3) + ", " + still("B", -12),
              R"([{"AreaCollider": "@/Area1:BoxCollider", "EnemyList": ["@/A"]},
                  {"AreaCollider": "@/Area2:BoxCollider", "EnemyList": ["@/B"]}])");
    eng::BoxCollider* area1 = w.find("Area1")->getComponent<eng::BoxCollider>();
    EXPECT_FALSE(area1->enabled());
    defeat("A");
    EXPECT_TRUE(area1->enabled());
    EXPECT_TRUE(area1->isTrigger());
    ASSERT_NE(w.find("Area1")->getComponent<AreaColliderTrigger>(), nullptr);
    EXPECT_FALSE(active("B"));
    // Something that is not the fighter passing through does nothing.
    w.find("Area1")->getComponent<AreaColliderTrigger>()->OnTriggerEnter(w.find("Floor")->getComponent<eng::Collider>());
    EXPECT_FALSE(active("B"));
    // The fighter walks into the area: the next wave starts and the area goes.
    fighter->transform().setPosition({-6, 0, -2});
    w.stepSeconds(0.3f);
    EXPECT_TRUE(active("B"));
    EXPECT_EQ(w.find("Area1"), nullptr);
}

// The hand that points the fighter onwards: hidden while a wave is fought,
// shown (after its delay) once the wave is beaten, hidden again when the next
// wave starts, and not shown after the last wave.
TEST_F(Waves, TheHandPointsOnOnlyBetweenWaves) {
    const std::string areas = R"({"name": "Area1", "position": [-6, 1, -2], "components": [{"type": "BoxCollider", "enabled": false, "size": [2, 2, 6]}]},
        {"name": "Area2", "position": [-20, 1, -2], "components": [{"type": "BoxCollider", "enabled": false, "size": [2, 2, 6]}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Hand", "components": [{"type": "RectTransform"}, {"type": "Image"},
               {"type": "HandPointer", "speed": 0.8, "delayBeforeStart": 1, "alphaCurve": [[0, 0], [0.5, 1], [1, 0]]}]}]})";
    loadWaves(areas + ", " + still("A", -3) + ", " + still("B", -12),
              R"([{"AreaCollider": "@/Area1:BoxCollider", "EnemyList": ["@/A"]},
                  {"AreaCollider": "@/Area2:BoxCollider", "EnemyList": ["@/B"]}])");
    auto* hand = w.find("/Canvas/Hand")->getComponent<HandPointer>();
    ASSERT_NE(hand, nullptr);
    eng::Image* img = hand->sprite.get();
    ASSERT_NE(img, nullptr);
    // Shown at some moment of `seconds` stepped frame by frame.
    auto shownWithin = [&](float seconds) {
        bool shown = false;
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            w.step();
            shown = shown || img->enabled();
        }
        return shown;
    };
    EXPECT_FALSE(shownWithin(3)) << "the first wave is being fought";
    EXPECT_FALSE(hand->HandActive);

    defeat("A");
    EXPECT_TRUE(hand->HandActive) << "the wave is beaten: the way on is open";
    EXPECT_FALSE(shownWithin(0.9f)) << "inside its delay";
    EXPECT_TRUE(shownWithin(0.3f));
    EXPECT_TRUE(shownWithin(2.5f)) << "it keeps pointing while the fighter has not moved on";

    fighter->transform().setPosition({-6, 0, -2});  // into the beaten wave's area
    w.stepSeconds(0.3f);
    ASSERT_TRUE(active("B")) << "the next wave started";
    EXPECT_FALSE(hand->HandActive);
    w.stepSeconds(1.3f);  // the pulse in progress runs out (1 / speed)
    EXPECT_FALSE(shownWithin(3)) << "the next wave is being fought";

    defeat("B");
    EXPECT_FALSE(hand->HandActive) << "after the last wave there is nowhere to point";
    EXPECT_FALSE(shownWithin(2));
}

TEST_F(Waves, TheAttackerLimitIsTheLevels) {
    std::string enemies, list;
    for (int i = 0; i < 5; ++i) {
        enemies += std::string(i ? ", " : "") + still("E" + std::to_string(i), -3.0f - i);
        list += std::string(i ? ", " : "") + "\"@/E" + std::to_string(i) + "\"";
    }
    loadWaves(enemies, "[{\"EnemyList\": [" + list + "]}]", R"("MaxAttackers": 2)");
    w.stepSeconds(0.2f);
    int engaged = 0;
    for (int i = 0; i < 5; ++i)
        if (ai("E" + std::to_string(i))->enemyTactic == ENEMYTACTIC::ENGAGE) ++engaged;
    EXPECT_EQ(engaged, 2);
}

TEST_F(Waves, EachDefeatSendsOneAnalyticsHit) {
    loadWaves(still("A", -3) + ", " + still("B", -4), R"([{"EnemyList": ["@/A", "@/B"]}])");
    defeat("A");
    defeat("B");
    ASSERT_EQ(w.analytics().size(), 2u);
    for (const auto& e : w.analytics()) {
        EXPECT_EQ(e.category, "Enemy");
        EXPECT_EQ(e.action, "Destroyed");
        EXPECT_EQ(e.label, "");
        EXPECT_EQ(e.value, 0);
        EXPECT_EQ(e.level, "");
    }
    // After the last wave, removals are no longer counted.
    EnemyActions::OnUnitDestroy.invoke(fighter);
    EXPECT_EQ(w.analytics().size(), 2u);
}

// Where the fighter stands when a wave is beaten: inside its area or past it
// the next wave starts without another step; short of it, only on walking in.
struct StandCase {
    const char* name;
    float fighterX;  // the beaten wave's area spans x -7 .. -5
    bool startsAtOnce;
    friend void PrintTo(const StandCase& c, std::ostream* os) { *os << c.name; }
};
class NextWaveFromWhereTheFighterStands : public Waves, public ::testing::WithParamInterface<StandCase> {};

TEST_P(NextWaveFromWhereTheFighterStands, StartsOnlyOnceTheAreaIsReached) {
    const StandCase& c = GetParam();
    const std::string areas = R"({"name": "Area1", "position": [-6, 1, -2], "components": [{"type": "BoxCollider", "enabled": false, "size": [2, 2, 6]}]},
        {"name": "Area2", "position": [-20, 1, -2], "components": [{"type": "BoxCollider", "enabled": false, "size": [2, 2, 6]}]})";
    loadWaves(areas + ", " + still("A", -3) + ", " + still("B", -12),
              R"([{"AreaCollider": "@/Area1:BoxCollider", "EnemyList": ["@/A"]},
                  {"AreaCollider": "@/Area2:BoxCollider", "EnemyList": ["@/B"]}])");
    fighter->transform().setPosition({c.fighterX, 0, -2});
    w.stepSeconds(0.3f);
    defeat("A");
    w.stepSeconds(0.3f);
    EXPECT_EQ(active("B"), c.startsAtOnce);
    EXPECT_EQ(w.find("Area1") == nullptr, c.startsAtOnce);
}

INSTANTIATE_TEST_SUITE_P(Cases, NextWaveFromWhereTheFighterStands,
                         ::testing::Values(StandCase{"ShortOfTheArea", -2, false}, StandCase{"InsideTheArea", -6, true},
                                           StandCase{"PastTheArea", -9, true}),
                         CaseName());

// The fuse box's discharge in a boss wave: with spareBosses the boss keeps
// its health and the others take the hit; without, everyone does.
struct SpareCase {
    const char* name;
    bool spareBosses;
    bool bossHit;
    friend void PrintTo(const SpareCase& c, std::ostream* os) { *os << c.name; }
};
class Discharge : public Waves, public ::testing::WithParamInterface<SpareCase> {};

TEST_P(Discharge, SparesTheWavesBossOnlyWhenAsked) {
    const SpareCase& c = GetParam();
    loadWaves(still("Boss", -3, "Enemies/Boss") + ", " + still("A", -5, "Enemies/Heavy"),
              R"([{"EnemyList": ["@/A"], "BossList": ["@/Boss"]}])");
    HealthSystem* boss = health("Boss");
    HealthSystem* a = health("A");
    boss->MaxHp = a->MaxHp = boss->CurrentHp = a->CurrentHp = 1000;
    ai("Boss")->defendChance = ai("A")->defendChance = 0;
    w.find("/Fighter")->addComponent<AutoAttack>()->spareBosses = c.spareBosses;
    w.step();
    EXPECT_LT(a->CurrentHp, 1000);
    EXPECT_EQ(boss->CurrentHp < 1000, c.bossHit);
}

INSTANTIATE_TEST_SUITE_P(Cases, Discharge,
                         ::testing::Values(SpareCase{"SparesTheBoss", true, false}, SpareCase{"HitsEveryone", false, true}),
                         CaseName());

// An enemy that falls into a kill box is beaten like a defeated one: its wave
// moves on to its reinforcement and the level's progress counts it.
TEST_F(Waves, AnEnemyLostInAPitCountsAsBeaten) {
    loadWaves(still("A", -6) + ", " + still("R", -20) + R"(, {"name": "Pit", "position": [-6, 0.5, -1],
        "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1.5, 3, 2]}, {"type": "KillBox"}]})",
              R"([{"EnemyList": ["@/A"], "EnemySpawnList": ["@/R"], "spawnMaxCount": 2}])");
    w.stepSeconds(0.3f);
    EXPECT_EQ(w.find("A"), nullptr);
    EnemyWave& wave = ws->EnemyWaves[0];
    EXPECT_TRUE(wave.EnemyList.empty());
    ASSERT_EQ(wave.EnemySpawnedList.size(), 1u) << "the reinforcement came";
    EXPECT_TRUE(active("R"));
    EXPECT_FLOAT_EQ(ws->CurrentAllEnemyCount, 1);
    EXPECT_TRUE(w.errors().empty()) << w.errors().front();
}

// Near a level's end one side of the view has no floor: reinforcements come
// from the other side, whatever the draw, or where the level put them when
// neither side has floor.
struct FloorCase {
    const char* name;
    float floorFrom, floorTo;  // the floor's extent along x; the camera is at x 2
    float minX, maxX;          // where every reinforcement must stand
    friend void PrintTo(const FloorCase& c, std::ostream* os) { *os << c.name; }
};
class ReinforcementFloor : public ::testing::TestWithParam<FloorCase> {};

TEST_P(ReinforcementFloor, AReinforcementIsNeverPutPastTheFloor) {
    const FloorCase& c = GetParam();
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        test::TestWorld w(seed);
        std::string pool, enemies =
            R"(, {"name": "A", "template": "Enemies/Thug", "position": [-3, 0, -2], "overrides": {":EnemyAI": {"randomizeValues": false, "sightDistance": 0}}})";
        for (int i = 0; i < 4; ++i) {
            enemies += R"(, {"name": "R)" + std::to_string(i) + R"(", "template": "Enemies/Thug", "position": [)" +
                       std::to_string(-1.0f - i) + R"(, 0, -1], "overrides": {":EnemyAI": {"randomizeValues": false, "sightDistance": 0}}})";
            pool += std::string(i ? ", " : "") + "\"@/R" + std::to_string(i) + "\"";
        }
        const float centre = (c.floorFrom + c.floorTo) / 2, size = c.floorTo - c.floorFrom;
        const std::string json = R"({"objects": [
            {"name": "Floor", "layer": "Environment", "position": [)" + std::to_string(centre) + R"(, -0.5, -2], "scale": [)" +
                                 std::to_string(size) + R"(, 1, 8], "components": [{"type": "BoxCollider"}]},
            {"name": "Screens", "components": [{"type": "FakeUIManager"}]},
            {"name": "Cam", "tag": "MainCamera", "position": [2, 2, 6], "components": [{"type": "Camera"}]},
            {"name": "Fighter", "template": "Characters/Brawler", "position": [0, 0, -1]})" +
                                 enemies + R"(, {"name": "Waves", "components": [{"type": "EnemyWaveSystem", "EnemyWaves":
              [{"EnemyList": ["@/A"], "spawnMaxCount": 5, "EnemySpawnList": [)" + pool + "]}]}]}]}";
        ASSERT_TRUE(w.loadSceneJson(json));
        w.step(3);
        auto* a = w.find("A")->getComponent<HealthSystem>();
        a->SubstractHealth(a->CurrentHp);  // the regular goes: the pool comes in
        w.step();
        auto* ws = w.find("Waves")->getComponent<EnemyWaveSystem>();
        ASSERT_FALSE(ws->EnemyWaves[0].EnemySpawnedList.empty()) << "seed " << seed;
        for (auto& e : ws->EnemyWaves[0].EnemySpawnedList) {
            const float x = e->transform().position().x;
            EXPECT_TRUE(x >= c.minX && x <= c.maxX) << e->name() << " at " << x << ", seed " << seed;
        }
        EXPECT_TRUE(w.errors().empty()) << w.errors().front();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReinforcementFloor,
                         ::testing::Values(FloorCase{"FloorOnlyBehindTheView", -30, 6, -13.001f, -7.999f},
                                           FloorCase{"FloorOnlyAheadOfTheView", -2, 30, 11.999f, 17.001f},
                                           FloorCase{"NoFloorBesideTheView", -4, 6, -4.001f, -0.999f}),
                         CaseName());


// Enemies that start where they cannot walk straight to the fighter: a
// regular behind a crate, or walled in far from the fight; and
// reinforcements whose drawn place beside the view is taken by a row of
// crates at their depth. The fighter beats whoever reaches it; the wave must
// end, and no reinforcement may be put inside a crate.
struct BlockedCase {
    const char* name;
    const char* obstacle;  // JSON object between the regular and the fighter
    float enemyX;
    friend void PrintTo(const BlockedCase& c, std::ostream* os) { *os << c.name; }
};
class BlockedStart : public ::testing::TestWithParam<BlockedCase> {};

TEST_P(BlockedStart, TheWaveStillEnds) {
    const BlockedCase& c = GetParam();
    for (uint64_t seed = 1; seed <= 3; ++seed) {
        test::TestWorld w(seed);
        auto thug = [](const std::string& name, float x) {
            return R"(, {"name": ")" + name + R"(", "template": "Enemies/Thug", "position": [)" + std::to_string(x) +
                   R"(, 0, -1], "overrides": {":EnemyAI": {"randomizeValues": false, "sightDistance": 40}}})";
        };
        // The camera is at x 2: reinforcements come to x -13 … -8 or 12 … 17.
        const std::string json = R"({"objects": [
            {"name": "Floor", "layer": "Environment", "position": [0, -0.5, -2], "scale": [80, 1, 8],
             "components": [{"type": "BoxCollider"}]},
            {"name": "CratesBehind", "layer": "DestroyableObject", "position": [-10.5, 0.4, -1], "scale": [6, 0.8, 0.8],
             "components": [{"type": "BoxCollider"}]},
            {"name": "CratesAhead", "layer": "DestroyableObject", "position": [14.5, 0.4, -1], "scale": [6, 0.8, 0.8],
             "components": [{"type": "BoxCollider"}]},
            {"name": "Screens", "components": [{"type": "FakeUIManager"}]},
            {"name": "Cam", "tag": "MainCamera", "position": [2, 2, 6], "components": [{"type": "Camera"}]},
            {"name": "Fighter", "template": "Characters/Brawler", "position": [5, 0, -1]}, )" +
                                 std::string(c.obstacle) + thug("A", c.enemyX) + thug("R0", -30) + thug("R1", -31) +
                                 R"(, {"name": "Waves", "components": [{"type": "EnemyWaveSystem", "EnemyWaves":
              [{"EnemyList": ["@/A"], "spawnMaxCount": 2, "EnemySpawnList": ["@/R0", "@/R1"]}]}]}]})";
        ASSERT_TRUE(w.loadSceneJson(json));
        eng::SceneObject* fighter = w.find("/Fighter/Player");
        ASSERT_NE(fighter, nullptr);
        fighter->getComponent<HealthSystem>()->invulnerable = true;
        auto* ws = w.find("Waves")->getComponent<EnemyWaveSystem>();
        std::set<std::string> placed;
        for (int i = 0; i < 60 * 60 && ws->currentWave == 0; ++i) {
            w.step();
            for (const char* name : {"A", "R0", "R1"}) {
                eng::SceneObject* o = w.find(name);
                if (!o || !o->activeInHierarchy() || o->markedForDestroy()) continue;
                auto* ai = o->getComponent<EnemyAI>();
                if (ai->isDead) continue;
                const eng::Vec3 p = o->transform().position();
                if (*name == 'R' && placed.insert(name).second) {
                    // Clear of the crate rows (0.4 deep each side of z -1) by the unit's radius.
                    const bool inRow = (p.x > -13.8f && p.x < -7.2f) || (p.x > 11.2f && p.x < 17.8f);
                    EXPECT_FALSE(inRow && std::abs(p.z + 1) < 0.4f + 0.3f - 0.01f)
                        << name << " put inside the crates at " << p.x << ", " << p.z << ", seed " << seed;
                }
                if (ai->GetRangeToTarget() == RANGE::ATTACKRANGE) {
                    auto* h = o->getComponent<HealthSystem>();
                    h->SubstractHealth(h->CurrentHp);
                }
            }
        }
        std::string where;
        for (const char* name : {"A", "R0", "R1"})
            if (eng::SceneObject* o = w.find(name); o && !o->markedForDestroy()) {
                const eng::Vec3 p = o->transform().position();
                where += std::string(" ") + name + " at " + std::to_string(p.x) + ", " + std::to_string(p.z) +
                         (o->activeInHierarchy() ? "" : " (out of play)");
            }
        EXPECT_EQ(ws->currentWave, 1) << "the wave did not end within a minute, seed " << seed << ":" << where;
        EXPECT_EQ(placed.size(), 2u) << "seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlockedStart,
    ::testing::Values(BlockedCase{"RegularBehindACrate", R"({"name": "Crate", "layer": "DestroyableObject",
                                  "position": [-2, 0.4, -1], "scale": [0.8, 0.8, 0.8], "components": [{"type": "BoxCollider"}]})",
                                  -4},
                      // A wall across the whole band: no way round, so the wave system brings it in.
                      BlockedCase{"RegularWalledInFarAway", R"({"name": "Wall", "layer": "Environment",
                                  "position": [-20, 1.5, -2], "scale": [1, 3, 8], "components": [{"type": "BoxCollider"}]})",
                                  -24}),
    CaseName());

}  // namespace
}  // namespace enemytest
