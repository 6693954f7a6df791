/*
 * Plays input into on-screen controls and steps a small world frame by frame, then checks what
 * reaches the input manager and what is drawn. Touches and mouse events go into InputFeed and are
 * taken up by the next step, so each check comes after at least one. The stick and the buttons end
 * in InputManager's static events and its defend flag, which the first fixture records. The help
 * text and the hand pointer are tested by time instead, stepping to just before and just after
 * each moment at which they change. One group loads a real level to see how the help text behaves
 * under other screens.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/headless_audio.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/data/settings_store.h"
#include "engine/input/input.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/core/input_manager.h"
#include "game/core/ui_joystick.h"
#include "game/ui/hand_pointer.h"
#include "game/ui/ui_button.h"
#include "engine/ui/canvas_group.h"
#include "game/progression/attributes.h"
#include "game/progression/exp_manager.h"
#include "game/publisher/game_ad_manager.h"
#include "game/ui/ui_help_text.h"
#include "game/ui/ui_manager.h"
#include "support/test_world.h"

using game::INPUTACTION;
using game::InputManager;
using eng::InputFeed;
using eng::KeyCode;
using eng::Vec2;

namespace {

// On-screen controls on a plain overlay canvas (canvas units are pixels):
// a stick centred at (200, 150) and a punch and a defend button.
class ControlsTest : public ::testing::Test {
protected:
    test::TestWorld w;
    // Combat actions and move directions in the order they were raised, over the whole test.
    std::vector<INPUTACTION> actions;
    std::vector<Vec2> moves;

    // Subscribes before the scene is loaded, so that nothing raised on the first frame is missed.
    void SetUp() override {
        InputManager::onCombatInputEvent += [this](INPUTACTION a) { actions.push_back(a); };
        InputManager::onInputEvent += [this](Vec2 d) { moves.push_back(d); };
        // Keyboard input has to be on although no key is pressed: the stick works by holding the
        // manager's keys, and the keyboard pass turns those into moves. Anchors at the bottom left
        // make each anchored position the control's centre in screen pixels, which the touches
        // below aim at.
        ASSERT_TRUE(w.loadSceneJson(R"({"objects": [
          {"name": "Input", "components": [{"type": "InputManager", "UseKeyboardInput": true}]},
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Stick", "components": [
               {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [160, 160],
                "anchoredPosition": [200, 150]},
               {"type": "Image"},
               {"type": "UIJoystick", "handle": "@/Canvas/Stick/Knob:RectTransform", "radius": 40},
               {"type": "UIStickKeys"}],
             "children": [{"name": "Knob", "components": [{"type": "RectTransform", "sizeDelta": [40, 40]}]}]},
            {"name": "Punch", "components": [
               {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [100, 100],
                "anchoredPosition": [1000, 150]},
               {"type": "Image"}, {"type": "UIButton", "actionDown": "PUNCH"}]},
            {"name": "Defend", "components": [
               {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [100, 100],
                "anchoredPosition": [1000, 400]},
               {"type": "Image"},
               {"type": "UIButton", "actionDown": "DEFEND", "actionUp": "NONE", "updateEveryFrame": true}]}]}]})"));
        w.step();
    }
    game::UIButton* button(const char* name) { return w.find(std::string("/Canvas/") + name)->getComponent<game::UIButton>(); }
    game::UIJoystick* stick() { return w.find("/Canvas/Stick")->getComponent<game::UIJoystick>(); }
};

// The flag must hold on every frame of the press, while the action itself is raised just once.
TEST_F(ControlsTest, AHeldDefendButtonKeepsTheDefendFlagUntilReleased) {
    InputFeed::touchBegin(3, {1000, 400});
    w.step();
    EXPECT_EQ(actions, std::vector<INPUTACTION>{INPUTACTION::DEFEND});
    for (int i = 0; i < 30; ++i) {
        w.step();
        ASSERT_TRUE(InputManager::defendKeyDown) << "frame " << i;
    }
    InputFeed::touchEnd(3, {1000, 400});
    w.step(2);
    EXPECT_FALSE(InputManager::defendKeyDown);
    EXPECT_FALSE(button("Defend")->pressed);
    // The release's NONE is not raised: it would break the fighter's combo chain.
    EXPECT_EQ(actions, std::vector<INPUTACTION>{INPUTACTION::DEFEND});
}

// The finger is not lifted here, so the button gets no release; being hidden has to clear the flag
// by itself.
TEST_F(ControlsTest, ADefendButtonHiddenWhileHeldLetsGo) {
    InputFeed::touchBegin(0, {1000, 400});
    w.step(2);
    ASSERT_TRUE(InputManager::defendKeyDown);
    w.find("/Canvas/Defend")->setActive(false);
    w.step();
    EXPECT_FALSE(InputManager::defendKeyDown);
}

// Finger 0 stays on the stick while finger 1 presses and releases the button, so neither may take
// or end the other's press.
TEST_F(ControlsTest, TwoFingersWorkTheStickAndAButtonAtOnce) {
    // The touch begins at the stick's centre and moves out a frame later, as a drag does.
    InputFeed::touchBegin(0, {200, 150});
    w.step();
    InputFeed::touchMove(0, {160, 150});  // 40 to the left: the full radius
    InputFeed::touchBegin(1, {1000, 150});
    w.step();
    EXPECT_EQ(actions, std::vector<INPUTACTION>{INPUTACTION::PUNCH});
    EXPECT_TRUE(button("Punch")->pressed);
    // (160 - 200) / 40 = -1.
    EXPECT_NEAR(stick()->Coordinates().x, -1, 1e-3f);
    // One more frame, so that the manager has read the key the stick now holds.
    w.step();
    // The stick holds the manager's left key, so the keyboard pass moves left.
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back(), Vec2(-1, 0));

    InputFeed::touchEnd(1, {1000, 150});
    w.step();
    EXPECT_FALSE(button("Punch")->pressed);
    EXPECT_EQ(moves.back(), Vec2(-1, 0)) << "the stick is still held";
    InputFeed::touchEnd(0, {160, 150});
    // A whole second gives the stick time to come back to rest before the last move is read.
    w.stepSeconds(1);
    EXPECT_EQ(moves.back(), Vec2(0, 0));
}

TEST_F(ControlsTest, TheMouseWorksTheButtonsToo) {
    InputFeed::mouseMove({1000, 150});
    // Press and release are fed on separate frames, so that the button sees both.
    InputFeed::mouseButtonDown(0);
    w.step();
    InputFeed::mouseButtonUp(0);
    w.step();
    EXPECT_EQ(actions, std::vector<INPUTACTION>{INPUTACTION::PUNCH});
}

// Offsets are taken from the centre (200, 150) and divided by the radius of 40: 10 gives 0.25 and
// no direction, 30 gives 0.75 and one axis, 25 on both axes gives 0.625 each and a diagonal. The
// threshold therefore lies between 0.25 and 0.625 and is applied to each axis.
TEST_F(ControlsTest, TheStickLeansPastItsThresholdBeforeADirectionCounts) {
    struct Case {
        Vec2 at;
        Vec2 dir;
    } cases[] = {
        {{210, 150}, {0, 0}},     // 0.25 of the radius: inside the dead zone
        {{230, 150}, {1, 0}},
        {{200, 120}, {0, -1}},
        {{175, 175}, {-1, 1}},
    };
    for (auto& c : cases) {
        InputFeed::touchBegin(0, c.at);
        w.step(2);
        // The first row reads the last move without having leaned the stick far enough, so it
        // relies on the manager raising a zero move at rest too.
        EXPECT_EQ(moves.back(), c.dir) << c.at.x << "," << c.at.y;
        InputFeed::touchEnd(0, c.at);
        // Each row must start from a stick at rest, or the direction before it could show up in
        // its result.
        w.stepSeconds(1);
        EXPECT_EQ(moves.back(), Vec2(0, 0));
    }
}

// ---- the help text -----------------------------------------------------------------

class HelpTextTest : public ::testing::Test {
protected:
    test::TestWorld w;
    // Builds a help panel 80 high, 10 below the top edge, that waits 1 s and then slides for 2 s.
    // The argument is written into the scene text as the manager's touch setting.
    void build(bool touch) {
        ASSERT_TRUE(w.loadSceneJson(std::string(R"({"objects": [
          {"name": "Input", "components": [{"type": "InputManager", "UseTouchScreenInput": )") +
                                    (touch ? "true" : "false") + R"(}]},
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Help", "components": [
               {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
                "sizeDelta": [600, 80], "anchoredPosition": [0, -10]},
               {"type": "UIHelpText", "MenuDisplayTime": 1, "LerpTime": 2}]}]}]})"));
    }
    // Looked up afresh on each call, since the panel destroys itself: a pointer kept over a step
    // may be dangling. Null means it is gone.
    eng::RectTransform* help() {
        eng::SceneObject* o = w.find("/Canvas/Help");
        return o ? eng::RectTransform::on(o) : nullptr;
    }
};

TEST_F(HelpTextTest, LeavesOnItsFirstFrameWhenTouchInputIsInUse) {
    build(true);
    w.step(2);
    EXPECT_EQ(help(), nullptr);
}

TEST_F(HelpTextTest, LeavesAsSoonAsTouchInputIsSwitchedOn) {
    // Five frames are well inside the 1 s wait, so the panel's leaving afterwards is due to the
    // setting and not to its slide.
    build(false);
    w.step(5);
    ASSERT_NE(help(), nullptr);
    w.find("Input")->getComponent<InputManager>()->UseTouchScreenInput = true;
    w.step(2);
    EXPECT_EQ(help(), nullptr);
}

// The smooth step of t is t * t * (3 - 2 * t). At 2 s the slide is at t = 0.5, which gives 0.5 and
// 40 of the 80 units; at 2.5 s t = 0.75 gives 0.5625 * 1.5 = 0.84375, or 67.5 units; at 3.1 s it
// is over.
TEST_F(HelpTextTest, SlidesUpByItsHeightWithASmoothStepThenGoes) {
    build(false);
    w.stepSeconds(0.9f);
    ASSERT_NE(help(), nullptr);
    EXPECT_EQ(help()->anchoredPosition(), Vec2(0, -10)) << "still waiting";
    w.stepSeconds(1.1f);  // half-way through the slide: the smooth step is at 0.5
    ASSERT_NE(help(), nullptr);
    // Half-way, the slide moves at its fastest, 60 units a second, so a tolerance of 3 allows for
    // 0.05 s of frame rounding.
    EXPECT_NEAR(help()->anchoredPosition().y, -10 + 40, 3);
    w.stepSeconds(0.5f);  // three quarters: 0.84
    ASSERT_NE(help(), nullptr);
    EXPECT_NEAR(help()->anchoredPosition().y, -10 + 80 * 0.84375f, 3);
    w.stepSeconds(0.6f);
    EXPECT_EQ(help(), nullptr);
}

// In a real level the panel is still up in the first seconds; a screen shown
// over the HUD hides it (it would show through the dimmed backdrop and run
// into the screen's panel), and going back to the HUD brings it back.
struct CoverCase {
    const char* screen;  // "LevelUp": the level-up panel
    // Picks ShowMenu2 instead of ShowMenu. The level-up case is told apart by its name before this
    // is looked at.
    bool pauses;
};
class HelpUnderScreens : public ::testing::TestWithParam<CoverCase> {
protected:
    // All of this is static or stored state that outlives the world. The store is emptied before
    // the attributes are set up again; keep that order.
    void TearDown() override {
        game::GameAdManager::isDebug = false;
        eng::Time::setTimeScale(1);
        eng::SettingsStore::deleteAll();
        game::Attributes::InitData();
    }
    test::TestWorld w;
};

TEST_P(HelpUnderScreens, IsNotDrawnUnderAScreenAndComesBackWithTheHud) {
    const CoverCase& c = GetParam();
    ASSERT_TRUE(w.loadScene("Level1"));
    w.step(30);
    game::UIManager* m = game::UIManager::Instance.get();
    ASSERT_NE(m, nullptr);
    eng::SceneObject* help = m->gameObject()->findChild("HelpText");
    ASSERT_NE(help, nullptr) << "the help panel is still up";
    // A panel can be hidden in two ways, by switching its object off or by fading its group.
    // Without a group it counts as opaque, and an alpha of 0.5 or less counts as hidden.
    auto drawn = [&] {
        const auto* g = help->getComponent<eng::CanvasGroup>();
        return help->activeInHierarchy() && (!g || g->alpha() > 0.5f);
    };
    EXPECT_TRUE(drawn());
    game::GameAdManager::isDebug = true;
    const bool levelUp = std::string(c.screen) == "LevelUp";
    // The level-up panel is not opened by name: it comes up when enough experience is earned.
    if (levelUp) game::ExpManager::AddExp(200);
    else if (c.pauses) m->ShowMenu2(c.screen);
    else m->ShowMenu(c.screen, true);
    w.step(2);
    EXPECT_FALSE(drawn()) << c.screen;
    // Closed the way it was opened, outside the menus, by hiding the panel; the other screens give
    // way to the HUD.
    if (levelUp) m->gameObject()->findChild("AttributePanel")->setActive(false);
    else m->ShowMenu(game::UIManager::HUD, true);
    eng::Time::setTimeScale(1);
    w.step(2);
    // Checked before drawn() is called again, since that follows the pointer taken at the start.
    ASSERT_NE(m->gameObject()->findChild("HelpText"), nullptr);
    EXPECT_TRUE(drawn()) << "back with the HUD";
}

// The screen's name becomes the test's name, so each may appear only once in this list.
INSTANTIATE_TEST_SUITE_P(Screens, HelpUnderScreens,
                         ::testing::Values(CoverCase{game::UIManager::Pause, true},
                                           CoverCase{game::UIManager::GameOver, false},
                                           CoverCase{game::UIManager::LevelComplete, false},
                                           CoverCase{"LevelUp", true}),
                         [](const ::testing::TestParamInfo<CoverCase>& i) { return std::string(i.param.screen); });

// ---- the hand pointer --------------------------------------------------------------

class HandPointerTest : public ::testing::Test {
protected:
    test::TestWorld w;
    game::HandPointer* hand = nullptr;
    // At a speed of 0.8 a pulse lasts 1 / 0.8 = 1.25 s, and the curve takes the alpha from 0 up to
    // 1 at its middle and back to 0. No frame is stepped here, so that a test can look at the
    // pointer as created.
    void SetUp() override {
        ASSERT_TRUE(w.loadSceneJson(R"({"objects": [
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Hand", "components": [{"type": "RectTransform"}, {"type": "Image", "color": [1, 0.5, 0, 1]},
               {"type": "HandPointer", "speed": 0.8, "delayBeforeStart": 1,
                "alphaCurve": [[0, 0], [0.5, 1], [1, 0]]}]}]}]})"));
        hand = w.find("/Canvas/Hand")->getComponent<game::HandPointer>();
    }
    eng::Image* img() { return hand->sprite.get(); }
};

TEST_F(HandPointerTest, StaysHiddenUntilActivatedAndThroughItsFirstDelay) {
    EXPECT_FALSE(img()->enabled()) << "hidden at creation";
    // The image's own colour is kept from creation on, as the pulse needs it to give back
    // everything but the alpha.
    EXPECT_EQ(hand->_currentColor, eng::Color(1, 0.5f, 0, 1));
    w.stepSeconds(3);
    EXPECT_FALSE(img()->enabled());
    hand->ActivateHandPointer();
    w.stepSeconds(0.9f);
    EXPECT_FALSE(img()->enabled()) << "inside delayBeforeStart";
    w.stepSeconds(0.2f);
    EXPECT_TRUE(img()->enabled());
}

TEST_F(HandPointerTest, PulsesOncePerOneOverSpeedWithItsCurve) {
    hand->ActivateHandPointer();
    w.stepSeconds(1.05f);
    ASSERT_TRUE(img()->enabled());
    // Half a pulse in (0.625 s at speed 0.8) the curve is at its peak.
    w.stepSeconds(0.625f);
    EXPECT_NEAR(img()->color().a, 1, 0.05f);
    // Just the alpha pulses; the red of the scene's colour stays as it was.
    EXPECT_EQ(img()->color().r, 1.f);
    // A new pulse starts as soon as one runs out: near the seam the alpha is low.
    w.stepSeconds(0.6f);
    EXPECT_LT(img()->color().a, 0.1f);
    w.stepSeconds(0.625f);
    EXPECT_NEAR(img()->color().a, 1, 0.05f);
}

TEST_F(HandPointerTest, DeactivatedItFinishesThePulseThenStaysHidden) {
    hand->ActivateHandPointer();
    w.stepSeconds(1.3f);
    // t runs down to 0 over a pulse: 0.3 s in, at 0.8 a second, it has lost about 0.24, so most of
    // the pulse is still to come.
    ASSERT_GT(hand->t, 0.5f);
    hand->DeActivateHandPointer();
    w.step();
    EXPECT_TRUE(img()->enabled()) << "the pulse runs on";
    // About 0.95 s of the pulse was left, so it has ended by now. The 3 s after that are long
    // enough to show a new delay and pulse, had one been started.
    w.stepSeconds(1.2f);
    EXPECT_FALSE(img()->enabled());
    w.stepSeconds(3);
    EXPECT_FALSE(img()->enabled());
    EXPECT_LE(hand->t, 0.f);
}

TEST_F(HandPointerTest, ActivatedDuringAPulseItKeepsThatPulse) {
    hand->ActivateHandPointer();
    w.stepSeconds(1.5f);
    const float t = hand->t;
    ASSERT_GT(t, 0.f);
    hand->ActivateHandPointer();  // a new delay: the running pulse is held through it, not restarted
    w.stepSeconds(0.9f);
    // Equal to the last bit, because t is not touched during the delay; the image is hidden
    // meanwhile although its pulse is unfinished.
    EXPECT_EQ(hand->t, t);
    EXPECT_FALSE(img()->enabled());
    w.stepSeconds(0.2f);
    EXPECT_LT(hand->t, t);
    EXPECT_TRUE(img()->enabled());
}

// The pulse follows scaled time, so a second stepped at scale 0 leaves t exactly as it was.
TEST_F(HandPointerTest, APausedGameHoldsThePulse) {
    hand->ActivateHandPointer();
    w.stepSeconds(1.3f);
    const float t = hand->t;
    eng::Time::setTimeScale(0);
    w.stepSeconds(1);
    EXPECT_EQ(hand->t, t);
    eng::Time::setTimeScale(1);
}

}  // namespace
