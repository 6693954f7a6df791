// From a fresh installation to the end of the first level, driven by clicks
// and keys the way a player gives them: consent, the start screen, the menu,
// the fighter's choice, Level1 (its enemies beaten through their health so
// the run stays short) and back to the menu. A second start over the same
// settings file finds consent, the completed level and the next level open.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/data/settings_store.h"
#include "engine/input/input_feed.h"
#include "engine/platform/simulated_sdk.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/core/global_player_data.h"
#include "game/core/health_system.h"
#include "game/core/scene_search.h"
#include "game/enemies/enemy_wave_system.h"
#include "game/publisher/yin_si.h"
#include "game/ui/focus_nav.h"
#include "game/ui/level_progress.h"
#include "game/ui/ui_manager.h"
#include "support/test_world.h"

using namespace game;
using eng::KeyCode;
using eng::SettingsStore;
namespace fs = std::filesystem;

namespace {

void tap(test::TestWorld& w, KeyCode k) {
    eng::InputFeed::keyDown(k);
    w.step();
    eng::InputFeed::keyUp(k);
    w.step();
}

// A left click in the middle of a button on screen.
void click(test::TestWorld& w, const std::string& path) {
    eng::SceneObject* o = w.find(path);
    ASSERT_NE(o, nullptr) << path;
    std::array<eng::Vec3, 4> c{};
    eng::RectTransform::on(o)->getWorldCorners(c);
    const eng::Vec3 mid = (c[0] + c[2]) * 0.5f;
    eng::InputFeed::mouseMove({mid.x, mid.y});
    w.step();
    eng::InputFeed::mouseButtonDown(0);
    w.step();
    eng::InputFeed::mouseButtonUp(0);
    w.step();
}

bool showing(const char* screen) {
    auto* ui = findActiveComponent<UIManager>();
    return ui && ui->IsShowing(screen);
}

bool inScene(test::TestWorld& w, const std::string& name, float seconds = 3.f) {
    return w.stepUntil([&] { return w.rt().activeSceneName() == name; }, seconds);
}

eng::Button* levelButton(test::TestWorld& w, const std::string& level) {
    eng::SceneObject* o = w.find("/MenuUI/MainPage/" + level);
    return o ? o->getComponent<eng::Button>() : nullptr;
}

struct FirstStart : ::testing::Test {
    fs::path dir;
    std::string file;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("brawler-flow-e2e-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = (dir / "settings.json").string();
        GlobalPlayerData::Player1Prefab.reset();
    }
    void TearDown() override {
        SettingsStore::useMemoryOnly();
        GlobalPlayerData::Player1Prefab.reset();
        eng::Time::setTimeScale(1);
        fs::remove_all(dir);
    }
};

TEST_F(FirstStart, PlaysThroughLevel1AndTheNextStartKeepsConsentAndProgress) {
    int storedLevel = -1, storedExp = -1;
    {
        test::TestWorld w;
        SettingsStore::setFile(file);
        ASSERT_FALSE(SettingsStore::hasKey(YinSi::Key)) << "a fresh installation";
        w.rt().loadScene(0);
        w.step(2);
        ASSERT_EQ(w.rt().activeSceneName(), "Consent");
        eng::SceneObject* dialog = w.find("/Consent/Dialog");
        ASSERT_NE(dialog, nullptr) << "the consent dialog shows at the first start";
        click(w, "/Consent/Dialog/Panel/AcceptButton");
        EXPECT_EQ(SettingsStore::getInt(YinSi::Key), 1);
        ASSERT_TRUE(inScene(w, "Start", 3.f));

        w.step(2);
        tap(w, KeyCode::Return);
        ASSERT_TRUE(inScene(w, "Menu"));
        w.step(2);
        EXPECT_FALSE(levelButton(w, "Level2")->isInteractable()) << "locked before Level1 is won";

        // Level1 has the focus: Return opens the fighters, Up reaches the
        // next-fighter button, Return shows the Bruiser, Down and Return play.
        tap(w, KeyCode::Return);
        ASSERT_NE(w.find("/MenuUI/CharPage"), nullptr);
        w.stepSeconds(1.f);
        tap(w, KeyCode::UpArrow);
        tap(w, KeyCode::Return);
        tap(w, KeyCode::DownArrow);
        tap(w, KeyCode::Return);
        ASSERT_NE(GlobalPlayerData::Player1Prefab, nullptr);
        EXPECT_EQ(GlobalPlayerData::Player1Prefab->name(), "Characters/Bruiser");
        ASSERT_TRUE(inScene(w, "Level1"));
        w.step(2);

        eng::SceneObject* fighter = eng::SceneObject::findWithTag("Player");
        ASSERT_NE(fighter, nullptr);
        ASSERT_NE(fighter->parent(), nullptr);
        EXPECT_EQ(fighter->parent()->name(), "Bruiser") << "the chosen fighter";
        fighter->getComponent<HealthSystem>()->invulnerable = true;
        EnemyWaveSystem* waves = EnemyWaveSystem::findActive();
        ASSERT_NE(waves, nullptr);
        // Every enemy in play is beaten through its health; once a wave is
        // over the fighter steps into the next area, which starts the next.
        bool won = false;
        int entered = 0;
        for (int frame = 0; frame < 60 * 40 && !won; ++frame) {
            int inPlay = 0;
            for (eng::SceneObject* e : eng::SceneObject::findObjectsWithTag("Enemy"))
                if (e->activeInHierarchy() && !e->markedForDestroy())
                    if (auto* h = e->getComponent<HealthSystem>(); h && h->CurrentHp > 0) {
                        h->SubstractHealth(h->CurrentHp);
                        ++inPlay;
                    }
            // The next wave waits in its area for the fighter.
            const int at = waves->currentWave;
            if (inPlay == 0 && at > entered)
                if (eng::SceneObject* area = w.find("/Areas/Area" + std::to_string(at))) {
                    const eng::Vec3 a = area->transform().position();
                    fighter->transform().setPosition({a.x, 0.1f, -2.0f});
                    entered = at;
                }
            w.step();
            won = showing(UIManager::LevelComplete);
        }
        ASSERT_TRUE(won) << "the level ends on its complete screen; wave " << waves->currentWave << " of "
                         << waves->EnemyWaves.size() << ", " << eng::SceneObject::findObjectsWithTag("Enemy").size()
                         << " enemies, parent " << (fighter->parent() ? fighter->parent()->name() : "-");
        EXPECT_FALSE(showing(UIManager::GameOver));
        EXPECT_TRUE(LevelProgress::IsCompleted("Level1"));

        // The end-of-play advertisement covers the screen; Return closes it
        // (and presses nothing under it). Then Down to the menu button, Return.
        w.stepSeconds(1.5f);
        ASSERT_TRUE(eng::SimulatedSdkScreen::coversGame()) << "the end-of-play advertisement";
        tap(w, KeyCode::Return);
        EXPECT_FALSE(eng::SimulatedSdkScreen::get().interstitialShown());
        EXPECT_EQ(w.rt().activeSceneName(), "Level1");
        tap(w, KeyCode::DownArrow);
        tap(w, KeyCode::Return);
        ASSERT_TRUE(inScene(w, "Menu"));
        w.step(2);
        EXPECT_TRUE(levelButton(w, "Level2")->isInteractable());
        storedLevel = SettingsStore::getInt("playerLevel");
        storedExp = SettingsStore::getInt("playerExp");
        EXPECT_TRUE(w.errors().empty()) << w.errors().front();
    }
    SettingsStore::useMemoryOnly();
    ASSERT_FALSE(SettingsStore::hasKey(YinSi::Key)) << "nothing is left in memory between the runs";

    // The next start reads the same file.
    test::TestWorld w;
    SettingsStore::setFile(file);
    EXPECT_EQ(SettingsStore::getInt(YinSi::Key), 1);
    EXPECT_TRUE(LevelProgress::IsCompleted("Level1"));
    EXPECT_EQ(SettingsStore::getInt("playerLevel"), storedLevel);
    EXPECT_EQ(SettingsStore::getInt("playerExp"), storedExp);
    w.rt().loadScene(0);
    w.step(2);
    ASSERT_EQ(w.rt().activeSceneName(), "Consent");
    EXPECT_EQ(w.find("/Consent/Dialog"), nullptr) << "consent is not asked again";
    ASSERT_TRUE(inScene(w, "Start", 3.f));
    w.step(2);
    tap(w, KeyCode::Return);
    ASSERT_TRUE(inScene(w, "Menu"));
    w.step(2);
    EXPECT_TRUE(levelButton(w, "Level2")->isInteractable());
    EXPECT_FALSE(w.find("/MenuUI/MainPage/Level2")->transform().find("Locked")->gameObject()->activeSelf());
    EXPECT_FALSE(levelButton(w, "Level3")->isInteractable());
    tap(w, KeyCode::DownArrow);
    EXPECT_EQ(w.find("/MenuUI/MainPage")->getComponent<FocusNav>()->index, 1) << "the open Level2 takes the focus";
    EXPECT_TRUE(w.errors().empty()) << w.errors().front();
}

}  // namespace
