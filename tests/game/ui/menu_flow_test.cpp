/*
 * Loads the Menu and Start scenes into a test world, drives them by direct calls, button presses
 * and fed keys, and checks what is shown, stored and loaded. Most tests follow one path: progress
 * goes into the settings store, loadMenu builds the scene, GotoScene or a level button names the
 * level and opens the character page, and StartGame leaves for it. The store, the chosen fighter
 * and the time scale are global, so the fixture clears or restores them around each test. Stored
 * progress is written ahead of loadMenu, so the scene comes up with it already there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/data/settings_store.h"
#include "engine/input/input_feed.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/core/global_player_data.h"
#include "game/ui/fade_in.h"
#include "game/ui/focus_nav.h"
#include "game/ui/level_progress.h"
#include "game/ui/my_start_game.h"
#include "menu_fixture.h"
#include "support/test_world.h"

using game::FadeIn;
using game::GlobalPlayerData;
using game::LevelProgress;

namespace {

struct MenuTest : gametest::MenuFixture {
    // Gives the index of the one active fighter, or -1 when none is active. A second active one
    // fails the test but does not stop the scan, so the last one found is returned.
    int shown() {
        int at = -1;
        for (size_t i = 0; i < menu->_characters.size(); ++i)
            if (menu->_characters[i]->activeSelf()) {
                EXPECT_EQ(at, -1) << "two fighters shown";
                at = static_cast<int>(i);
            }
        return at;
    }
};

struct CarouselCase {
    int start, step, expected;
};

class CarouselTest : public MenuTest, public ::testing::WithParamInterface<CarouselCase> {};

TEST_P(CarouselTest, WrapsAndWritesTheShownFighterThrough) {
    loadMenu();
    const CarouselCase c = GetParam();
    // Writing ind directly picks the starting fighter without stepping there; ChangeCharacter then
    // applies it, so SelectChar steps from a known place. With three fighters, start 0 and step -1
    // wraps to 2, and start 2 and step 1 wraps to 0.
    menu->ind = c.start;
    menu->ChangeCharacter();
    menu->SelectChar(c.step);
    EXPECT_EQ(menu->ind, c.expected);
    EXPECT_EQ(shown(), c.expected);
    EXPECT_EQ(GlobalPlayerData::Player1Prefab, menu->PlayerPrefabs[c.expected]);
    // The comparison above would also hold if both pointers were null, so the choice must be a
    // real template too.
    ASSERT_NE(GlobalPlayerData::Player1Prefab, nullptr);
    EXPECT_EQ(GlobalPlayerData::PlayerHUDPortrait, menu->HUDPortraits[c.expected]);
}

INSTANTIATE_TEST_SUITE_P(Steps, CarouselTest,
                         ::testing::Values(CarouselCase{0, -1, 2}, CarouselCase{2, 1, 0}, CarouselCase{0, 1, 1},
                                           CarouselCase{1, -1, 0}, CarouselCase{1, 1, 2}));

TEST_F(MenuTest, TheMenuOpensOnTheMainPageWithTheFirstFighterAlreadyChosen) {
    loadMenu();
    // The world's find gives null for a hidden object, so a path lookup doubles as a check of
    // which page is open.
    EXPECT_TRUE(w.find("/MenuUI/MainPage") != nullptr);
    EXPECT_EQ(w.find("/MenuUI/CharPage"), nullptr);  // hidden
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(GlobalPlayerData::Player1Prefab, menu->PlayerPrefabs[0]);
    EXPECT_TRUE(w.errors().empty()) << w.errors().front();
}

// The levels marked completed before the menu loads, and whether each level button should then be
// usable.
struct LockCase {
    std::vector<std::string> completed;
    std::vector<bool> open;  // Level1, Level2, Level3
};

class LevelLockTest : public MenuTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LevelLockTest, ALevelOpensOnlyOnceTheOneBeforeIsCompleted) {
    for (const std::string& l : GetParam().completed) LevelProgress::MarkCompleted(l);
    loadMenu();
    const char* names[] = {"Level1", "Level2", "Level3"};
    for (int i = 0; i < 3; ++i) {
        eng::SceneObject* b = w.find(std::string("/MenuUI/MainPage/") + names[i]);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->getComponent<eng::Button>()->isInteractable(), GetParam().open[i]) << names[i];
        // The Locked child is looked up through the transform because it is inactive on an open
        // level. It must show exactly when the button cannot be pressed.
        EXPECT_EQ(b->transform().find("Locked")->gameObject()->activeSelf(), !GetParam().open[i]) << names[i];
    }
}

// Each level looks only at the one directly before it. With just Level2 completed, Level2 itself
// stays locked, as Level1 is not done, while Level3 opens.
INSTANTIATE_TEST_SUITE_P(Progress, LevelLockTest,
                         ::testing::Values(LockCase{{}, {true, false, false}},
                                           LockCase{{"Level1"}, {true, true, false}},
                                           LockCase{{"Level2"}, {true, false, true}},
                                           LockCase{{"Level1", "Level2"}, {true, true, true}}));

TEST_F(MenuTest, CompletionIsStoredUnderOurKeyAndOnlyAOneCounts) {
    EXPECT_FALSE(LevelProgress::IsCompleted("Level1"));
    LevelProgress::MarkCompleted("Level1");
    EXPECT_EQ(eng::SettingsStore::getInt("brawler.menu.completed.Level1"), 1);
    EXPECT_TRUE(LevelProgress::IsCompleted("Level1"));
    // A stored value other than 1 does not count as completed, even a positive one such as 7.
    eng::SettingsStore::setInt("brawler.menu.completed.Level2", 7);
    EXPECT_FALSE(LevelProgress::IsCompleted("Level2"));
    // An empty name never reads as completed, even straight after being marked.
    LevelProgress::MarkCompleted("");
    EXPECT_FALSE(LevelProgress::IsCompleted(""));
}

// The level field given to the component, and the level that should end up recorded. An empty
// field falls back to the name of the running scene, here Level1.
struct RecordCase {
    std::string level, expected;
};
class CompletionRecordTest : public MenuTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(CompletionRecordTest, ShowingTheScreenRecordsTheLevel) {
    // The Won object starts inactive, so loading the scene records nothing; the record is made
    // when the object is activated. The level name is spliced into the JSON between two raw string
    // pieces.
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "UI", "children": [{"name": "Won", "active": false, "components": [
        {"type": "LevelCompletionRecord", "level": ")" + GetParam().level + R"("}]}]}]})", "Level1"));
    EXPECT_FALSE(LevelProgress::IsCompleted(GetParam().expected));
    w.find("/UI")->findChild("Won")->setActive(true);
    EXPECT_TRUE(LevelProgress::IsCompleted(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Names, CompletionRecordTest,
                         ::testing::Values(RecordCase{"", "Level1"}, RecordCase{"Level3", "Level3"}));

TEST_F(MenuTest, ALockedLevelButtonIgnoresItsClick) {
    loadMenu();
    // The store is empty, so Level2 is locked and its press must leave loadSceneName untouched.
    // Level1 then shows that the same kind of press works on an open button.
    w.find("/MenuUI/MainPage/Level2")->getComponent<eng::Button>()->press();
    w.step();
    EXPECT_TRUE(menu->loadSceneName.empty());
    w.find("/MenuUI/MainPage/Level1")->getComponent<eng::Button>()->press();
    w.step();
    EXPECT_EQ(menu->loadSceneName, "Level1");
    EXPECT_NE(w.find("/MenuUI/CharPage"), nullptr);
}

TEST_F(MenuTest, TheCharacterPageIsNotLeftBehindTheFader) {
    loadMenu();
    w.stepSeconds(1.5f);  // the opening fade is over
    menu->GotoScene("Level1");
    // By 0.3 s the fader must be almost opaque, and by 0.8 s it must be disabled or transparent.
    // Either end state will do, since both leave the page visible.
    w.stepSeconds(0.3f);
    eng::Image* img = menu->UI_fader->img.get();
    EXPECT_TRUE(img->enabled() && img->color().a > 0.9f) << "the switch is hidden by the dip";
    w.stepSeconds(0.5f);
    EXPECT_TRUE(!img->enabled() || img->color().a < 0.01f) << "alpha " << img->color().a;
    EXPECT_NE(w.find("/MenuUI/CharPage"), nullptr);
}

TEST_F(MenuTest, StartGameLoadsTheChosenLevelHalfASecondLater) {
    LevelProgress::MarkCompleted("Level1");
    loadMenu();
    menu->GotoScene("Level2");
    menu->StartGame();
    // The checks at 0.4 s and 0.7 s stand on either side of the half-second delay, with room for
    // frame rounding.
    w.stepSeconds(0.4f);
    EXPECT_EQ(w.rt().activeSceneName(), "Menu");
    w.stepSeconds(0.3f);
    EXPECT_EQ(w.rt().activeSceneName(), "Level2");
}

TEST_F(MenuTest, AnEmptyLevelNameLogsItsLineAndStays) {
    loadMenu();
    // GotoScene has not been called, so loadSceneName is still empty. The wait runs past the half
    // second in which a named level would have loaded.
    menu->StartGame();
    w.stepSeconds(0.7f);
    EXPECT_EQ(w.rt().activeSceneName(), "Menu");
    bool logged = false;
    for (const auto& l : w.log().lines())
        logged |= l.text.find("please define a level to load on character selection screen exit") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(MenuTest, KeysMoveTheFocusPressTheLevelAndGoBack) {
    LevelProgress::MarkCompleted("Level1");
    loadMenu();
    // The indices run Level1, Level2, Level3, the attributes button, the quick fight. Only Level1
    // is completed, so index 2 is the locked one.
    auto* nav = w.find("/MenuUI/MainPage")->getComponent<game::FocusNav>();
    EXPECT_EQ(nav->index, 0);
    // The key is down for one frame and up for the next, so two taps of the same key count as two
    // presses.
    auto tap = [&](eng::KeyCode k) {
        eng::InputFeed::keyDown(k);
        w.step();
        eng::InputFeed::keyUp(k);
        w.step();
    };
    tap(eng::KeyCode::DownArrow);
    EXPECT_EQ(nav->index, 1);
    tap(eng::KeyCode::DownArrow);  // Level3 is locked: the focus skips it to the attributes button
    EXPECT_EQ(nav->index, 3);
    tap(eng::KeyCode::DownArrow);  // the quick fight
    EXPECT_EQ(nav->index, 4);
    tap(eng::KeyCode::DownArrow);  // and wraps round to Level1
    EXPECT_EQ(nav->index, 0);
    tap(eng::KeyCode::UpArrow);
    EXPECT_EQ(nav->index, 4);
    tap(eng::KeyCode::UpArrow);
    EXPECT_EQ(nav->index, 3);
    tap(eng::KeyCode::UpArrow);  // past the locked Level3 again
    EXPECT_EQ(nav->index, 1);
    tap(eng::KeyCode::Return);
    EXPECT_EQ(menu->loadSceneName, "Level2");
    ASSERT_NE(w.find("/MenuUI/CharPage"), nullptr);
    tap(eng::KeyCode::Escape);
    EXPECT_EQ(w.find("/MenuUI/CharPage"), nullptr);
    EXPECT_NE(w.find("/MenuUI/MainPage"), nullptr);
}

TEST_F(MenuTest, HoldingADirectionMovesTheFocusOneStep) {
    loadMenu();
    menu->GotoScene("Level1");
    w.step();
    auto* nav = w.find("/MenuUI/CharPage")->getComponent<game::FocusNav>();
    const int start = nav->index;
    eng::InputFeed::keyDown(eng::KeyCode::RightArrow);
    // Twenty frames of holding must count as one move. The modulo covers a start on the last of
    // the page's four entries, where 3 goes on to 0.
    w.step(20);
    eng::InputFeed::keyUp(eng::KeyCode::RightArrow);
    w.step();
    EXPECT_EQ(nav->index, (start + 1) % 4);
}

// The start button pulses on real time, so a paused game still shows it breathing.
class StartPulseTest : public MenuTest, public ::testing::WithParamInterface<float> {};

TEST_P(StartPulseTest, ThePulseRunsOnRealTime) {
    ASSERT_TRUE(w.loadScene("Start"));
    auto* pulse = w.find("/StartUI/StartButton")->getComponent<game::MyStartGame>();
    pulse->animationTime = 1;
    pulse->from = {1, 1, 1};
    pulse->to = {1.25f, 1.25f, 1.25f};
    pulse->lastTime = 0;
    eng::Time::setTimeScale(GetParam());
    // Half of the one-second animation puts the scale halfway from 1 to 1.25, at 1.125. The
    // further 0.55 s reaches 1.05 s, just past the turn, so from now holds the old upper value.
    w.stepSeconds(0.5f);
    EXPECT_NEAR(pulse->transform().localScale().x, 1.125f, 0.02f);
    w.stepSeconds(0.55f);  // past the top: from and to swapped, shrinking again
    EXPECT_LT(pulse->transform().localScale().x, 1.25f);
    EXPECT_FLOAT_EQ(pulse->from.x, 1.25f);
}

// Zero is a stopped clock and 0.25 a slowed one; the expected scales stay the same for each.
INSTANTIATE_TEST_SUITE_P(TimeScales, StartPulseTest, ::testing::Values(0.f, 1.f, 0.25f));

class StartKeyTest : public MenuTest, public ::testing::WithParamInterface<std::vector<std::string>> {};

// Menu is second in one build list and third in the other, so a start that loaded a fixed position
// could not pass both cases.
TEST_P(StartKeyTest, TheStartButtonLoadsTheMenuByKey) {
    w.rt().setBuildScenes(GetParam());
    ASSERT_TRUE(w.loadScene("Start"));
    w.step();
    eng::InputFeed::keyDown(eng::KeyCode::Return);
    w.step(2);
    eng::InputFeed::keyUp(eng::KeyCode::Return);
    w.step();
    EXPECT_EQ(w.rt().activeSceneName(), "Menu");
}

INSTANTIATE_TEST_SUITE_P(Builds, StartKeyTest,
                         ::testing::Values(std::vector<std::string>{"Start", "Menu", "Level1"},
                                           std::vector<std::string>{"Consent", "Start", "Menu", "Level1"}));

}  // namespace
