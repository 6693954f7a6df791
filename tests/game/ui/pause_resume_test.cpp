// Resuming a real level from its pause screen by keys: the press that
// resumes does not reach the fighter, also while it is held down; the next
// press does.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/input/input_feed.h"
#include "game/core/input_manager.h"
#include "game/core/scene_search.h"
#include "game/publisher/game_ad_manager.h"
#include "game/ui/focus_nav.h"
#include "game/ui/ui_manager.h"
#include "support/test_world.h"

using namespace game;
using eng::KeyCode;

namespace {

// One way to resume: the key that presses ResumeButton, how long it then stays down, and the key
// of the next press, which must act. Where both keys are the same, the case shows that the key
// works again once released.
struct ResumeCase {
    const char* name;
    KeyCode key;
    int heldFrames;      // how long the resuming press stays down
    KeyCode actionKey;   // a later press that acts again
};
void PrintTo(const ResumeCase& c, std::ostream* os) { *os << c.name; }
class ResumeByKey : public ::testing::TestWithParam<ResumeCase> {
protected:
    // The event is static, so a handler left on it would call into a destroyed fixture. sub_ is
    // still 0 when an assertion ended the test before it subscribed.
    void TearDown() override {
        if (sub_) InputManager::onCombatInputEvent.unsubscribe(sub_);
        GameAdManager::isDebug = false;
        eng::Time::setTimeScale(1);
    }
    // The closing frame runs with the key up, so the game has seen the release before the next
    // press.
    void tap(KeyCode k, int held = 1) {
        eng::InputFeed::keyDown(k);
        w.step(held);
        eng::InputFeed::keyUp(k);
        w.step();
    }
    test::TestWorld w;
    int actions = 0;
    int sub_ = 0;
};

TEST_P(ResumeByKey, ThePressThatResumesDoesNotReachTheFighter) {
    const ResumeCase c = GetParam();
    GameAdManager::isDebug = true;
    ASSERT_TRUE(w.loadScene("Level1"));
    w.step(3);
    UIManager* ui = findActiveComponent<UIManager>();
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(eng::SceneObject::findWithTag("Player"), nullptr);
    // Counting starts before Escape is pressed, so an action raised by the pausing press would
    // fail the checks below too.
    sub_ = InputManager::onCombatInputEvent.subscribe([this](INPUTACTION) { ++actions; });

    tap(KeyCode::Escape);
    ASSERT_TRUE(ui->IsShowing(UIManager::Pause));
    ASSERT_EQ(eng::Time::timeScale(), 0.f);
    auto* nav = w.find("Pause")->getComponent<FocusNav>();
    ASSERT_NE(nav, nullptr);
    ASSERT_NE(nav->Focused(), nullptr);
    ASSERT_EQ(nav->Focused()->gameObject()->name(), "ResumeButton");

    // Not tap(), because the screen and the time scale are checked while the key is still down.
    // The key is held for 1 + heldFrames frames: 1 for ZTapped, 31 for ZHeld.
    eng::InputFeed::keyDown(c.key);
    w.step();
    EXPECT_TRUE(ui->IsShowing(UIManager::HUD)) << "resumed";
    EXPECT_EQ(eng::Time::timeScale(), 1.f);
    w.step(c.heldFrames);
    EXPECT_EQ(actions, 0) << "the resuming press, held " << c.heldFrames << " frames more";
    eng::InputFeed::keyUp(c.key);
    // An action that fires on release would show in this frame.
    w.step();
    EXPECT_EQ(actions, 0);

    tap(c.actionKey);
    EXPECT_GE(actions, 1) << "a new press acts";
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(w.errors().empty()) << w.errors().front();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ResumeByKey,
    ::testing::Values(ResumeCase{"ZTapped", KeyCode::Z, 0, KeyCode::Z},
                      ResumeCase{"ZHeld", KeyCode::Z, 30, KeyCode::Z},
                      ResumeCase{"ReturnThenPunch", KeyCode::Return, 0, KeyCode::Z},
                      // The pad's A both confirms and jumps while it is held.
                      ResumeCase{"PadAHeld", KeyCode::JoystickButton0, 30, KeyCode::JoystickButton0}),
    [](const auto& i) { return std::string(i.param.name); });

// While paused no press reaches the fighter, on any button of the pause screen.
TEST(PausedActions, NoActionWhilePaused) {
    test::TestWorld w;
    GameAdManager::isDebug = true;
    ASSERT_TRUE(w.loadScene("Level1"));
    w.step(3);
    UIManager* ui = findActiveComponent<UIManager>();
    ASSERT_NE(ui, nullptr);
    int actions = 0;
    const int sub = InputManager::onCombatInputEvent.subscribe([&](INPUTACTION) { ++actions; });
    ui->ShowMenu2(UIManager::Pause);
    w.step();
    // Z, Return and JoystickButton0 are absent because they press the focused ResumeButton, as in
    // the cases above, and would end the pause that is checked after the loop.
    for (KeyCode k : {KeyCode::X, KeyCode::Space, KeyCode::V, KeyCode::JoystickButton2, KeyCode::JoystickButton3}) {
        eng::InputFeed::keyDown(k);
        w.step();
        eng::InputFeed::keyUp(k);
        w.step();
    }
    EXPECT_EQ(actions, 0);
    EXPECT_TRUE(ui->IsShowing(UIManager::Pause));
    InputManager::onCombatInputEvent.unsubscribe(sub);
    GameAdManager::isDebug = false;
    eng::Time::setTimeScale(1);
}

}  // namespace
