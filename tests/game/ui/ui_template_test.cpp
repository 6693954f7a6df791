/*
 * Plays the first level with its stored UI and checks what the player sees: the HUD at the start,
 * pausing and resuming, touch controls, the help panel and texts in two languages. start() loads
 * the level and takes the manager from its static Instance; ui() and showing() then look up parts
 * below that manager by path, so they need start() first. Input goes through the key feed or
 * through Press messages to buttons. TearDown resets the touch flag and the time scale, which are
 * static.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/data/settings_store.h"
#include "engine/input/input.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/input_manager.h"
#include "game/ui/language.h"
#include "game/ui/touch_controls_toggle.h"
#include "game/ui/ui_manager.h"
#include "support/test_world.h"

using game::UIManager;
using eng::InputFeed;
using eng::KeyCode;

namespace {

// The first level with the stored "UI" template, as a player meets it.
class UiTemplateTest : public ::testing::Test {
protected:
    test::TestWorld w;
    UIManager* m = nullptr;

    void start() {
        ASSERT_TRUE(w.loadScene("Level1"));
        w.step();
        m = UIManager::Instance.get();
        ASSERT_NE(m, nullptr);
    }
    // Also finds inactive objects and gives null for a missing path, so null means the object is
    // gone, not hidden.
    eng::SceneObject* ui(const std::string& path) { return m->gameObject()->findChild(path); }
    // The parents must be active too, so a child of a hidden screen counts as hidden.
    bool showing(const std::string& path) {
        eng::SceneObject* o = ui(path);
        return o && o->activeInHierarchy();
    }
    void press(KeyCode k) {
        InputFeed::keyDown(k);
        w.step();
        InputFeed::keyUp(k);
        w.step();
    }
    void TearDown() override {
        game::TouchControlsToggle::forceTouchScreen = false;
        eng::Time::setTimeScale(1);
    }
};

TEST_F(UiTemplateTest, TheLevelStartsWithTheHudAndAnEmptyProgressBar) {
    start();
    EXPECT_TRUE(w.errors().empty()) << w.errors().front();
    EXPECT_TRUE(showing("HUD"));
    for (const char* hidden : {"Pause", "GameOver", "LevelComplete"}) EXPECT_FALSE(showing(hidden)) << hidden;
    ASSERT_TRUE(m->_levelCompleteBar);
    ASSERT_TRUE(m->_levelCompleteProgress);
    EXPECT_EQ(m->_levelCompleteBar->fillAmount(), 0.f);
    EXPECT_EQ(m->_levelCompleteBar->type(), eng::ImageType::Filled);
    EXPECT_EQ(m->_levelCompleteProgress->text(), "0 %");
    EXPECT_FALSE(showing("TouchScreenControls/Controls")) << "no touch controls on a desktop by default";
    EXPECT_TRUE(showing("HelpText"));
    ASSERT_TRUE(m->UI_fader);
    w.stepSeconds(1.5f);
    EXPECT_FALSE(m->UI_fader->img->enabled()) << "the level has faded in";
}

// The help panel shows over the first seconds of play, when the first enemy
// may already be fought: it must leave every part of the HUD readable.
TEST_F(UiTemplateTest, TheHelpPanelCoversNoPartOfTheHud) {
    start();
    // Corner 0 is the bottom left and corner 2 the top right, which is enough for an unrotated
    // box.
    auto box = [&](eng::SceneObject* o) {
        std::array<eng::Vec3, 4> c;
        eng::RectTransform::of(o)->getWorldCorners(c);
        return std::array<float, 4>{c[0].x, c[0].y, c[2].x, c[2].y};  // left, bottom, right, top
    };
    ASSERT_TRUE(ui("HelpText") && ui("HUD"));
    const auto help = box(ui("HelpText"));
    // A panel collapsed to nothing could pass the overlap checks, so its size is checked first.
    ASSERT_GT(help[2] - help[0], 100.f);
    ASSERT_GT(help[3] - help[1], 50.f);
    int parts = 0;
    for (eng::SceneObject* part : ui("HUD")->children()) {
        const auto b = box(part);
        // Two boxes are apart when one ends before the other begins on some side. Touching counts
        // as apart: a part starting at x = 300 clears a panel ending at 300.
        const bool apart = b[2] <= help[0] || help[2] <= b[0] || b[3] <= help[1] || help[3] <= b[1];
        EXPECT_TRUE(apart) << part->name() << " lies under the help panel";
        for (eng::SceneObject* label : part->children()) {  // names sit above their bars
            const auto l = box(label);
            EXPECT_TRUE(l[2] <= help[0] || help[2] <= l[0] || l[3] <= help[1] || help[3] <= l[1])
                << part->name() << "/" << label->name() << " lies under the help panel";
        }
        ++parts;
    }
    EXPECT_GE(parts, 8) << "the bars, portrait, counters and buttons";
}

TEST_F(UiTemplateTest, EscapeAndTheGamepadStartButtonPauseAndResume) {
    struct Case {
        KeyCode key;
    } cases[] = {{KeyCode::Escape}, {KeyCode::JoystickButton7}};
    start();
    for (auto& c : cases) {
        press(c.key);
        EXPECT_TRUE(showing("Pause"));
        EXPECT_FALSE(showing("HUD"));
        EXPECT_EQ(eng::Time::timeScale(), 0.f);
        // The same key must undo its own pause, which also leaves the level running for the next
        // case.
        press(c.key);
        EXPECT_FALSE(showing("Pause"));
        EXPECT_TRUE(showing("HUD"));
        EXPECT_EQ(eng::Time::timeScale(), 1.f);
    }
    // The end screens keep their own buttons: the key does nothing there.
    m->DisableAllScreens();
    m->ShowMenu(UIManager::GameOver, true);
    press(KeyCode::Escape);
    EXPECT_TRUE(showing("GameOver"));
    EXPECT_EQ(eng::Time::timeScale(), 1.f);
}

TEST_F(UiTemplateTest, ThePauseButtonsPauseResumeAndBringBackTheTouchControls) {
    start();
    // T switches the touch controls on; pressing it again below switches them off.
    press(KeyCode::T);
    ASSERT_TRUE(showing("TouchScreenControls/Controls"));
    ui("HUD/PauseButton")->sendMessage("Press");
    EXPECT_TRUE(showing("Pause"));
    EXPECT_FALSE(showing("TouchScreenControls"));
    EXPECT_EQ(eng::Time::timeScale(), 0.f);
    ui("Pause/Panel/ResumeButton")->sendMessage("Press");
    EXPECT_EQ(eng::Time::timeScale(), 1.f);
    EXPECT_TRUE(showing("HUD"));
    // The controls are looked at after a frame has run, unlike the screens, which change within
    // the call.
    w.step();
    EXPECT_TRUE(showing("TouchScreenControls/Controls")) << "the fourth screen comes back with the HUD";

    // Without touch input the fourth screen's controls stay hidden after a resume.
    press(KeyCode::T);
    EXPECT_FALSE(showing("TouchScreenControls"));
    m->ShowMenu2(UIManager::Pause);
    m->ShowMenu2(UIManager::HUD);
    w.step();
    // The check is on the inner Controls, since resuming may switch the fourth screen itself on
    // again.
    EXPECT_FALSE(showing("TouchScreenControls/Controls"));
}

TEST_F(UiTemplateTest, TheTouchOptionOpensTheControlsAndTheHelpLeaves) {
    // Set before the level loads, so that it already holds when the controls start.
    game::TouchControlsToggle::forceTouchScreen = true;
    start();
    w.step(2);
    EXPECT_TRUE(showing("TouchScreenControls/Controls"));
    EXPECT_EQ(ui("HelpText"), nullptr);
    auto* im = w.rt().findObjectOfType<game::InputManager>();
    ASSERT_NE(im, nullptr);
    EXPECT_TRUE(im->UseTouchScreenInput);
    EXPECT_TRUE(im->TouchScreenActive);
}

TEST_F(UiTemplateTest, TextsFollowTheLanguageSetting) {
    struct Case {
        const char* lang;
        const char* resume;
    } cases[] = {{"zh", "继续游戏"}, {"en", "RESUME"}, {"klingon", "继续游戏"}};
    // An unknown language falls back to Chinese, as the klingon row shows. The setting is stored
    // before start(), so the level loads with it.
    for (auto& c : cases) {
        eng::SettingsStore::setString(game::Language::Key, c.lang);
        start();
        m->ShowMenu2(UIManager::Pause);
        auto* label = ui("Pause/Panel/ResumeButton/Label")->getComponent<eng::Text>();
        EXPECT_EQ(label->text(), c.resume) << c.lang;
        m->ShowMenu2(UIManager::HUD);
        // The manager survives scene loads, so it is removed by hand before the next start(), and
        // the step lets the destruction take effect. Going back to the HUD first has put the time
        // scale back to 1.
        m->gameObject()->setActive(false);
        eng::SceneObject::destroy(m->gameObject());
        w.step();
    }
    eng::SettingsStore::setString(game::Language::Key, "zh");
    start();
    auto* keys = ui("HelpText/Keys")->getComponent<eng::Text>();
    // No reload or frame lies between the change and the check, so the text must be current as
    // soon as set() returns.
    game::Language::set("en");
    EXPECT_EQ(keys->text().rfind("Arrows", 0), 0u) << "a change of language reaches the texts shown";
}

}  // namespace
