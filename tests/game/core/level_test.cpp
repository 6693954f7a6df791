/*
 * Checks how a level begins, from the global objects its bootstrap creates to the fighter its
 * spawn point places. Most tests write a small scene as JSON, load it into the fixture's world,
 * advance simulated time, and then inspect objects, log lines and played sounds. Order matters:
 * loading alone applies the settings' time scale and places the fighter, the missing globals
 * appear on the first step, and music follows a second of game time later. The chosen fighter
 * lives in static data read during loading, so a test sets it before it loads. Failures that make
 * a level unplayable are read from the scene loader, because the load call still returns true for
 * them.
 */
#include <gtest/gtest.h>

#include "engine/data/scene_loader.h"

#include "game/enemies/enemy_ai.h"

#include "engine/audio/headless_audio.h"
#include "engine/core/assets.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/data/resources.h"
#include "engine/data/settings_store.h"
#include "engine/data/template.h"
#include "game/common/probes.h"
#include "game/core/global_player_data.h"
#include "game/core/health_system.h"
#include "game/core/input_manager.h"
#include "game/core/level_init.h"
#include "game/core/player_spawn_point.h"
#include "game/fx/audio_player.h"
#include "game/fx/camera_follow.h"
#include "game/fx/global_audio_player.h"
#include "game/progression/attributes.h"
#include "support/test_world.h"
#include "support/temp_data_folder.h"

using namespace game;

namespace {

// Gives each test a world of its own, plus helpers that count objects and build bootstrap scenes,
// so a test body holds just its scene and its expectations.
class LevelTest : public ::testing::Test {
protected:
    test::TestWorld w;

    // Counts components of a type through the runtime's search; the cast to int lets the result be
    // compared with plain literals without a signedness warning.
    template <class T>
    int count() {
        return static_cast<int>(w.rt().findObjectsOfType<T>().size());
    }
    // Looks at root objects only, so a child with the same name is not counted. Duplicates are,
    // which is what lets a test tell "created once" from "created twice".
    int objectsNamed(const std::string& name) {
        int n = 0;
        for (auto* r : w.rt().roots()) n += r->name() == name;
        return n;
    }
    // Builds a scene whose first object, "Boot", carries a LevelInit. `fields` goes inside that
    // component and `more` after the object, each with its leading comma added only when it is not
    // empty, so the JSON stays valid. For example `"playMusic": true` gives `[{"type":
    // "LevelInit", "playMusic": true}]`.
    static std::string bootstrap(const std::string& fields, const std::string& more = "") {
        return R"({"objects": [{"name": "Boot", "components": [{"type": "LevelInit")" +
               (fields.empty() ? "" : ", " + fields) + "}]}" + (more.empty() ? "" : ", " + more) + "]}";
    }
    static constexpr const char* AllFlags =
        R"("createUI": true, "createInputManager": true, "createAudioPlayer": true, "createGameCamera": true)";
};

TEST_F(LevelTest, CreatesEachMissingGlobalOnceBeforeTheFirstUpdate) {
    ASSERT_TRUE(w.loadSceneJson(bootstrap(AllFlags)));
    LevelInit* boot = w.find("Boot")->getComponent<LevelInit>();
    EXPECT_EQ(LevelInit::instance.get(), boot);
    ASSERT_NE(boot->settings, nullptr);
    // Loading has already set the instance and the settings, but creation waits for the first
    // step. Checking before and after that step pins down the moment.
    EXPECT_FALSE(boot->globalsReady());
    w.step();
    EXPECT_TRUE(boot->globalsReady());
    EXPECT_EQ(count<AudioPlayer>(), 1);
    EXPECT_EQ(count<InputManager>(), 1);
    EXPECT_EQ(count<CameraFollow>(), 1);
    EXPECT_EQ(objectsNamed("UI"), 1);
    EXPECT_EQ(boot->audioplayer.get(), w.find("AudioPlayer"));
    EXPECT_EQ(GlobalAudioPlayer::audioPlayer.get(), w.find("AudioPlayer")->getComponent<AudioPlayer>());
    // Thirty more steps would reveal creation that repeats per frame, which the counts after a
    // single step cannot show.
    w.step(30);
    EXPECT_EQ(count<AudioPlayer>(), 1);
    EXPECT_EQ(objectsNamed("UI"), 1);
    // The streamed message is evaluated only when the expectation fails, so `front()` is not
    // called on an empty list.
    EXPECT_TRUE(w.errors().empty()) << w.errors().front();
}

TEST_F(LevelTest, GlobalsTheSceneAlreadyHasAreNotCreatedAgainWhereverTheyStand) {
    // The existing globals come after the bootstrap in the scene's list.
    ASSERT_TRUE(w.loadSceneJson(bootstrap(std::string(AllFlags) + R"(, "playMusic": true)",
                                          R"({"name": "OwnAudio", "components": [{"type": "AudioSource"},
                                                {"type": "AudioPlayer", "AudioList": [{"name": "Music", "clip": ["Music"]}]}]},
                                             {"name": "OwnInput", "components": [{"type": "InputManager"}]},
                                             {"name": "OwnUI", "components": [{"type": "FakeUIManager"}]},
                                             {"name": "OwnCamera", "components": [{"type": "CameraFollow"}]})")));
    // Runs well past the one second music delay, so the absence of music below is a real result
    // and not just too early a look.
    w.stepSeconds(2.5f);
    EXPECT_EQ(count<AudioPlayer>(), 1);
    EXPECT_EQ(count<InputManager>(), 1);
    EXPECT_EQ(count<CameraFollow>(), 1);
    // A created interface would be a root named "UI", while the scene's own is "OwnUI"; zero
    // therefore shows that nothing was added.
    EXPECT_EQ(objectsNamed("UI"), 0);
    // The bootstrap's reference is filled when it creates the player itself, so it stays null when
    // the scene brings its own.
    EXPECT_EQ(w.find("Boot")->getComponent<LevelInit>()->audioplayer.get(), nullptr);
    // The scene's own audio player is never asked for the level music.
    EXPECT_EQ(objectsNamed("Music"), 0);
    EXPECT_EQ(eng::HeadlessAudio::count("Music"), 0);
}

TEST_F(LevelTest, MusicStartsOneSecondOfGameTimeAfterTheLevelStart) {
    ASSERT_TRUE(w.loadSceneJson(bootstrap(R"("createAudioPlayer": true)")));
    // The two steps bracket the delay: nothing at 0.95 s, music by 1.05 s. The margin on each side
    // absorbs the size of a frame.
    w.stepSeconds(0.95f);
    EXPECT_EQ(objectsNamed("Music"), 0);
    w.stepSeconds(0.1f);
    ASSERT_EQ(objectsNamed("Music"), 1);
    // Asserted, not just expected, because the next line takes the last played sound and needs the
    // list to have one.
    ASSERT_EQ(eng::HeadlessAudio::count("Music"), 1);
    const auto& played = eng::HeadlessAudio::played().back();
    EXPECT_TRUE(played.loop);
    EXPECT_FLOAT_EQ(played.volume, 0.7f);  // item volume 1 × the settings' music volume
    // Further time must not start the track a second time.
    w.stepSeconds(3);
    EXPECT_EQ(objectsNamed("Music"), 1);
}

TEST_F(LevelTest, MusicWaitsWhileTheTimeScaleIsZero) {
    ASSERT_TRUE(w.loadSceneJson(bootstrap(R"("createAudioPlayer": true)")));
    // One step at normal scale lets the level start and schedule its music before time is frozen.
    w.step();
    w.rt().setTimeScale(0);
    w.stepSeconds(3);
    EXPECT_EQ(objectsNamed("Music"), 0);
    w.rt().setTimeScale(1);
    // The three seconds at scale zero must count for nothing, so nearly the whole delay is still
    // to run and 1.05 s is enough to finish it.
    w.stepSeconds(1.05f);
    EXPECT_EQ(objectsNamed("Music"), 1);
}

TEST_F(LevelTest, NoMusicIsScheduledWithoutACreatedAudioPlayerOrWithMusicOff) {
    struct Case {
        const char* fields;
    } cases[] = {{R"("createAudioPlayer": false, "playMusic": true)"},
                 {R"("createAudioPlayer": true, "playMusic": false)"}};
    for (auto c : cases) {
        ASSERT_TRUE(w.loadSceneJson(bootstrap(c.fields)));
        w.step();
        // Asks about the pending call right after the start, which separates "never scheduled"
        // from "scheduled, but played nothing".
        EXPECT_FALSE(w.find("Boot")->getComponent<LevelInit>()->isInvoking("PlayMusic")) << c.fields;
        w.stepSeconds(2);
        EXPECT_EQ(objectsNamed("Music"), 0) << c.fields;
    }
}

TEST_F(LevelTest, ALevelStartsAtTheSettingsTimeScaleAfterAPausedRun) {
    // A settings value unlike both the paused scales and 1, so a reset to 1 shows.
    test::TempDataFolder folder("timescale");
    folder.write("resources/GameSettings.json", R"({"type": "GameSettings", "timeScale": 0.8})");
    // Stopped, slowed and normal time are each left behind by the run before; all three must end
    // at 0.8.
    for (float left : {0.0f, 0.2f, 1.0f}) {
        w.rt().setTimeScale(left);
        ASSERT_TRUE(w.loadSceneJson(bootstrap("")));
        // Read with no step in between, so the scale has to be set during loading.
        EXPECT_FLOAT_EQ(w.rt().timeScale(), 0.8f) << left;
    }
}

TEST_F(LevelTest, TheStartScreenOpensAloneThroughTheScreenManager) {
    ASSERT_TRUE(w.loadSceneJson(bootstrap(R"("showMenuAtStart": "HUD")",
                                          R"({"name": "Screens", "components": [{"type": "FakeUIManager"}]})")));
    w.step();
    auto* ui = w.find("Screens")->getComponent<gametest::FakeUIManager>();
    // Exactly one call means no other screen was opened or closed, and it makes index 0 valid
    // below.
    ASSERT_EQ(ui->calls.size(), 1u);
    EXPECT_EQ(ui->calls[0], "show:HUD:1");
}

TEST_F(LevelTest, AStartScreenWithoutAScreenManagerIsSkipped) {
    ASSERT_TRUE(w.loadSceneJson(bootstrap(R"("showMenuAtStart": "HUD")")));
    w.step(3);
    EXPECT_TRUE(w.errors().empty());
}

TEST_F(LevelTest, AMissingTemplateIsReportedAndTheRestStillHappens) {
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "Boot", "components": [{"type": "LevelInit",
        "createAudioPlayer": true, "createGameCamera": true}]}]})"));
    // Point the resource folder somewhere without templates for the creation step.
    auto keep = eng::Assets::root();
    // Switched after loading, so the settings are read from the normal folder and only the
    // templates fail. The cache is cleared as well, or a template loaded earlier could still be
    // served.
    eng::Assets::setRoot(keep + "/no-such-folder");
    eng::Resources::clearCache();
    w.step();
    // Put back before any assertion, since a failing ASSERT leaves the test at once and would keep
    // the wrong root for later tests.
    eng::Assets::setRoot(keep);
    eng::Resources::clearCache();
    auto errors = w.errors();
    // One error per template: the failed audio player does not stop the camera from being tried.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("no template \"AudioPlayer\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("no template \"GameCamera\""), std::string::npos) << errors[1];
    EXPECT_NE(eng::SceneLoader::neededFailure().find("AudioPlayer"), std::string::npos)
        << "a level without its global objects cannot be played: " << eng::SceneLoader::neededFailure();
    w.stepSeconds(1.5f);  // the scheduled music finds no audio player and does nothing
    EXPECT_EQ(objectsNamed("Music"), 0);
}

// The settings record a level starts from: when it cannot be read the level
// cannot be played (it is not played on defaults), and the reason names it.
TEST_F(LevelTest, ALevelWhoseSettingsRecordCannotBeReadIsUnplayable) {
    // A null `reason` marks the record that must load; otherwise it is a piece of text the failure
    // has to contain. The 1e39 case is valid JSON but beyond a float's largest value, about
    // 3.4e38.
    struct Case {
        const char* label;
        const char* text;  // null: no file at all
        const char* reason;
    } cases[] = {
        {"a good record", R"({"type": "GameSettings", "timeScale": 0.8})", nullptr},
        {"missing", nullptr, "no such file"},
        {"cut short", R"({"type": "GameSettings", "timeSc)", "line 1, column"},
        {"not an object", "[1, 2]", "not a GameSettings"},
        {"another kind of record", R"({"type": "AdSettings"})", "not a GameSettings"},
        {"a field of the wrong kind", R"({"type": "GameSettings", "timeScale": "fast"})", "timeScale"},
        {"a number that does not fit", R"({"type": "GameSettings", "MusicVolume": 1e39})", "MusicVolume"},
    };
    for (const auto& c : cases) {
        // Made anew on each pass, so no record carries over and the "missing" case finds an empty
        // folder.
        test::TempDataFolder folder("settings");
        if (c.text) folder.write("resources/GameSettings.json", c.text);
        // Drops the previous case's errors, which would otherwise satisfy or spoil the error
        // checks below.
        w.log().clear();
        ASSERT_TRUE(w.loadSceneJson(bootstrap(""))) << c.label;
        const std::string why = eng::SceneLoader::neededFailure();
        if (!c.reason) {
            EXPECT_EQ(why, "") << c.label;
            EXPECT_FLOAT_EQ(w.rt().timeScale(), 0.8f) << c.label;
            EXPECT_TRUE(w.errors().empty()) << c.label;
            continue;
        }
        EXPECT_NE(why.find("GameSettings"), std::string::npos) << c.label << ": " << why;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.label << ": " << why;
        EXPECT_FALSE(w.errors().empty()) << c.label << ": an error line says so";
    }
}

// ---- fighter spawn -------------------------------------------------------------

constexpr const char* SpawnScene = R"({"objects": [{"name": "Spawn", "position": [-4, 0.5, 1],
    "components": [{"type": "PlayerSpawnPoint", "defaultPlayerPrefab": "Characters/StandIn"}]}]})";

TEST_F(LevelTest, WithoutAChoiceTheDefaultFighterStandsOnTheSpawnPoint) {
    ASSERT_TRUE(w.loadSceneJson(SpawnScene));
    eng::SceneObject* player = eng::SceneObject::findWithTag("Player");
    ASSERT_NE(player, nullptr);
    // The tagged player is a child of the template's root. The child is moved to the spawn point,
    // not the root.
    EXPECT_EQ(player->transform().position(), eng::Vec3(-4, 0.5f, 1));
    EXPECT_EQ(player->parent()->name(), "StandInFighter");
    EXPECT_EQ(player->parent()->transform().position(), eng::Vec3(0, 0, 0));  // the root keeps its place
    EXPECT_NE(player->getComponent<HealthSystem>(), nullptr);
    EXPECT_TRUE(w.errors().empty());
}

TEST_F(LevelTest, AFighterThatCannotBeMadeMakesTheLevelUnplayable) {
    GlobalPlayerData::Player1Prefab = std::make_shared<eng::Template>(
        "Broken", eng::Json::parse(R"({"name": "B", "components": [{"type": "NoSuchComponent"}]})"));
    ASSERT_TRUE(w.loadSceneJson(SpawnScene));
    EXPECT_NE(eng::SceneLoader::neededFailure().find("fighter template \"Broken\""), std::string::npos)
        << eng::SceneLoader::neededFailure();
    // With no choice set, the spawn point falls back to its default fighter, so this load can
    // succeed.
    GlobalPlayerData::Player1Prefab.reset();
    ASSERT_TRUE(w.loadSceneJson(SpawnScene));
    EXPECT_EQ(eng::SceneLoader::neededFailure(), "") << "the next scene starts afresh";
}

TEST_F(LevelTest, TheFirstLevelOfARunAlreadyHasTheStoredLifeLevel) {
    eng::SettingsStore::setInt("att_Life", 5);  // stored by an earlier run; nothing has loaded it yet
    ASSERT_TRUE(w.loadSceneJson(SpawnScene));
    auto* health = eng::SceneObject::findWithTag("Player")->getComponent<HealthSystem>();
    // Level 5 gives 30 + 2 × 5 = 40, which holds only if the stored level is read before the
    // health is worked out.
    EXPECT_EQ(health->MaxHp, 30 + 2 * 5);
    EXPECT_EQ(Attributes::Life, 5);
}

TEST_F(LevelTest, TheChosenFighterWinsOverTheDefault) {
    // The root stands at x = 7 with two children at its origin. Only the first child goes to the
    // spawn point at x = -4; the root and "Second" stay at 7.
    GlobalPlayerData::Player1Prefab = std::make_shared<eng::Template>(
        "Chosen", eng::Json::parse(R"({"name": "ChosenRoot", "position": [7, 0, 0],
            "children": [{"name": "Unit", "tag": "Player"}, {"name": "Second"}]})"));
    ASSERT_TRUE(w.loadSceneJson(SpawnScene));
    auto players = eng::SceneObject::findObjectsWithTag("Player");
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0]->name(), "Unit");
    EXPECT_EQ(players[0]->transform().position(), eng::Vec3(-4, 0.5f, 1));
    EXPECT_EQ(w.find("ChosenRoot")->transform().position(), eng::Vec3(7, 0, 0));
    EXPECT_EQ(w.find("Second")->transform().position(), eng::Vec3(7, 0, 0));
}

TEST_F(LevelTest, NoFighterAtAllIsAPlainMessage) {
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "Spawn", "components": [{"type": "PlayerSpawnPoint"}]}]})"));
    // The double space is part of the logged text and has to match. The message is not an error,
    // as the next check shows.
    EXPECT_TRUE(w.log().contains("Please assign a default player prefab in the  playerSpawnPoint"));
    EXPECT_TRUE(w.errors().empty());
    EXPECT_EQ(eng::SceneObject::findWithTag("Player"), nullptr);
}

TEST_F(LevelTest, AFighterTemplateWithoutChildIsReported) {
    // The root itself has the Player tag, yet the lack of a child is still reported.
    GlobalPlayerData::Player1Prefab =
        std::make_shared<eng::Template>("Flat", eng::Json::parse(R"({"name": "Flat", "tag": "Player"})"));
    ASSERT_TRUE(w.loadSceneJson(SpawnScene));
    ASSERT_EQ(w.errors().size(), 1u);
    EXPECT_NE(w.errors()[0].find("\"Flat\" has no child"), std::string::npos);
    // The object is created all the same; the report does not remove it.
    EXPECT_NE(w.find("Flat"), nullptr);
}

// ---- the first level ---------------------------------------------------------

TEST_F(LevelTest, LevelOneRunsWithItsFighterCameraAndMusic) {
    ASSERT_TRUE(w.loadScene("Level1"));
    // Its enemies stand still here (they would come and push the fighter about).
    EnemyAI::isStatic = true;
    // Long enough for the fighter to settle on the floor and for the delayed music to begin.
    w.stepSeconds(5);
    EXPECT_TRUE(w.errors().empty()) << w.errors().front();
    eng::SceneObject* player = eng::SceneObject::findWithTag("Player");
    ASSERT_NE(player, nullptr);
    // Standing on the floor at the spawn point's place.
    eng::Vec3 p = player->transform().position();
    EXPECT_NEAR(p.x, -3, 0.05f);
    EXPECT_NEAR(p.y, 0, 0.05f);
    EXPECT_EQ(count<CameraFollow>(), 1);
    auto* cam = w.rt().findObjectOfType<CameraFollow>();
    // The camera has to find the spawned fighter by itself, and its x must then match the
    // fighter's.
    EXPECT_EQ(cam->target.get(), player);
    EXPECT_NEAR(cam->transform().position().x, p.x, 0.05f);
    EXPECT_EQ(eng::HeadlessAudio::count("Music"), 1);
    EXPECT_EQ(count<InputManager>(), 1);
}

}  // namespace
