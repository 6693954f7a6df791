// The tap-the-box interlude by keys and gamepad buttons, and the screens
// under it left alone while it is up.
#include <ostream>
#include <string>

#include "engine/input/input_feed.h"
#include "engine/ui/button.h"
#include "game/core/input_manager.h"
#include "game/publisher/check_touch.h"
#include "game/ui/focus_nav.h"
#include "game/ui/game_over_scrn.h"
#include "game/ui/ui_manager.h"
#include "publisher_fixture.h"

using eng::KeyCode;
using game::CheckTouch;
using game::INPUTACTION;
using game::InputManager;

namespace {

class InterludeKeys : public pubtest::PublisherTest {
protected:
    void TearDown() override {
        if (sub_) InputManager::onCombatInputEvent.unsubscribe(sub_);
    }
    bool open() const {
        CheckTouch* c = CheckTouch::Instance();
        return c && c->gameObject()->activeInHierarchy();
    }
    // Presses `k` `times` times, ten a second (one frame down, five up).
    void mash(KeyCode k, int times) {
        for (int i = 0; i < times; ++i) {
            eng::InputFeed::keyDown(k);
            w.step();
            eng::InputFeed::keyUp(k);
            w.step(5);
        }
    }
    void countActions() {
        sub_ = InputManager::onCombatInputEvent.subscribe([this](INPUTACTION) { ++actions; });
    }
    int actions = 0;

private:
    int sub_ = 0;
};

struct KeyCase {
    const char* name;
    KeyCode key;
    bool taps;
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
class TapKeys : public InterludeKeys, public ::testing::WithParamInterface<KeyCase> {};

// Z, Return and the pad's A tap the box: ten presses a second fill the bar
// and the interlude closes and runs its action; other keys tap nothing.
TEST_P(TapKeys, FillTheBarAndCloseTheInterlude) {
    ads()->ShieldAddress = true;
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "Empty"}]})"));
    int ran = 0;
    CheckTouch::Show([&] { ++ran; });
    ASSERT_TRUE(open());
    w.step();
    eng::InputFeed::keyDown(GetParam().key);
    w.step();
    eng::InputFeed::keyUp(GetParam().key);
    EXPECT_NEAR(CheckTouch::Instance()->progress(), GetParam().taps ? 0.1f : 0.f, 0.01f) << "one press";
    w.step(5);
    mash(GetParam().key, 11);
    w.stepSeconds(1.2f);
    EXPECT_EQ(ran, GetParam().taps ? 1 : 0);
    EXPECT_EQ(open(), !GetParam().taps);
    EXPECT_TRUE(w.errors().empty());
}
INSTANTIATE_TEST_SUITE_P(Keys, TapKeys,
                         ::testing::Values(KeyCase{"Z", KeyCode::Z, true}, KeyCase{"Return", KeyCode::Return, true},
                                           KeyCase{"PadA", KeyCode::JoystickButton0, true},
                                           KeyCase{"X", KeyCode::X, false}, KeyCase{"Escape", KeyCode::Escape, false}),
                         [](const auto& i) { return std::string(i.param.name); });

// Over the game-over screen (advertisements allowed, so the end of play opens
// the interlude): the presses that tap the box neither restart the level nor
// reach the fighter; once it has closed, punch restarts as before.
TEST_F(InterludeKeys, OverTheGameOverScreenThePressesOnlyTapTheBox) {
    ads()->ShieldAddress = false;
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"template": "UI"}, {"template": "InputManager"}]})"));
    w.step();
    game::UIManager* ui = game::UIManager::Instance.get();
    ASSERT_NE(ui, nullptr);
    ui->ShowMenu(game::UIManager::GameOver, true);
    ASSERT_TRUE(w.stepUntil([&] { return open(); }, 2)) << "the interlude opens a second after the end of play";
    auto* over = w.find("GameOver")->getComponent<game::GameOverScrn>();
    ASSERT_NE(over, nullptr);
    countActions();
    // The first press, held down as the last one closes the interlude.
    mash(KeyCode::Z, 9);
    eng::InputFeed::keyDown(KeyCode::Z);
    w.step();
    ASSERT_GE(CheckTouch::Instance()->progress(), 0.6f);
    w.stepSeconds(1.2f);
    EXPECT_FALSE(open());
    EXPECT_FALSE(over->Busy()) << "no restart while the keys tapped the box";
    EXPECT_EQ(actions, 0);
    w.step(3);
    EXPECT_EQ(actions, 0) << "the key held through the close stays silent";
    eng::InputFeed::keyUp(KeyCode::Z);
    w.step();
    mash(KeyCode::Z, 1);
    EXPECT_EQ(actions, 1);
    EXPECT_TRUE(over->Busy()) << "punch restarts once the interlude is gone";
}

// A screen's own focus under the interlude (the menu's, at the start of play)
// neither moves nor presses while the interlude is up.
TEST_F(InterludeKeys, TheScreenUnderneathIgnoresTheKeys) {
    ads()->ShieldAddress = true;
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"},
        {"type": "FocusNav", "collectButtons": true}], "children": [
          {"name": "A", "components": [{"type": "RectTransform"}, {"type": "Button"}]},
          {"name": "B", "components": [{"type": "RectTransform"}, {"type": "Button"}]}]}]})"));
    int pressedA = 0;
    w.find("A")->getComponent<eng::Button>()->onClick.subscribe([&] { ++pressedA; });
    auto* nav = w.find("Canvas")->getComponent<game::FocusNav>();
    w.step();
    CheckTouch::Show(nullptr);
    w.step();
    mash(KeyCode::DownArrow, 1);
    mash(KeyCode::Return, 2);
    EXPECT_EQ(nav->index, 0) << "the focus did not move";
    EXPECT_EQ(pressedA, 0);
    EXPECT_GT(CheckTouch::Instance()->progress(), 0.1f) << "Return tapped the box twice";
    EXPECT_TRUE(game::FocusNav::KeysTaken());

    w.stepSeconds(0.5f);
    mash(KeyCode::Return, 10);
    w.stepSeconds(1.2f);
    ASSERT_FALSE(open());
    EXPECT_FALSE(game::FocusNav::KeysTaken());
    mash(KeyCode::DownArrow, 1);
    EXPECT_EQ(nav->index, 1) << "the keys are the screen's again";
}

}  // namespace
