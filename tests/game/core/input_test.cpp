/*
 * Checks how device state becomes game input: InputManager turns keys, gamepad and on-screen
 * controls into movement and combat events, and UIJoystick turns pointer positions into the
 * manager's dir. The fixture records both static events; a test builds the manager from JSON,
 * feeds raw state through InputFeed and runs a frame with step() so that it is polled. Fed state
 * lasts until it is changed, so loops release what they held and run another frame before the next
 * case. StickTest adds a canvas and calls the pointer handlers directly.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/common/alloc_counter.h"
#include "game/common/probes.h"
#include "game/core/input_manager.h"
#include "game/core/ui_joystick.h"
#include "support/test_world.h"

using game::INPUTACTION;
using game::InputManager;
using eng::KeyCode;
using eng::Vec2;

namespace {

class InputTest : public ::testing::Test {
protected:
    test::TestWorld w;
    std::vector<Vec2> moves;
    std::vector<INPUTACTION> actions;

    // Both events are static, so the fixture can subscribe before a manager exists, and tests can
    // raise them without one.
    void SetUp() override {
        InputManager::onInputEvent += [this](Vec2 d) { moves.push_back(d); };
        InputManager::onCombatInputEvent += [this](INPUTACTION a) { actions.push_back(a); };
    }
    // The fields text must not be empty, since a comma precedes it. The optional second argument
    // holds further whole objects for the same scene, such as the screen manager.
    InputManager* manager(const std::string& fields, const std::string& more = "") {
        std::string json = R"({"objects": [{"name": "Input", "components": [{"type": "InputManager", )" + fields +
                           "}]}" + (more.empty() ? "" : ", " + more) + "]}";
        EXPECT_TRUE(w.loadSceneJson(json));
        return w.find("Input")->getComponent<InputManager>();
    }
    void hold(std::initializer_list<KeyCode> keys) {
        for (auto k : keys) eng::InputFeed::keyDown(k);
    }
    void release(std::initializer_list<KeyCode> keys) {
        for (auto k : keys) eng::InputFeed::keyUp(k);
    }
};

// An event is expected in the row with no keys too: a frame without input still reports (0, 0),
// which is how listeners learn that movement stopped. Opposite keys do not cancel out; right and
// down win. The diagonal (-1, 1) keeps its length of about 1.41.
TEST_F(InputTest, DirectionKeysResolveRightOverLeftAndDownOverUp) {
    struct Case {
        std::vector<KeyCode> keys;
        Vec2 dir;
    } cases[] = {
        {{}, {0, 0}},
        {{KeyCode::LeftArrow}, {-1, 0}},
        {{KeyCode::RightArrow}, {1, 0}},
        {{KeyCode::LeftArrow, KeyCode::RightArrow}, {1, 0}},
        {{KeyCode::UpArrow}, {0, 1}},
        {{KeyCode::DownArrow}, {0, -1}},
        {{KeyCode::UpArrow, KeyCode::DownArrow}, {0, -1}},
        {{KeyCode::LeftArrow, KeyCode::UpArrow}, {-1, 1}},  // not normalised
    };
    InputManager* im = manager(R"("UseKeyboardInput": true)");
    w.step();
    for (auto& c : cases) {
        for (auto k : c.keys) eng::InputFeed::keyDown(k);
        // Drops the events of earlier frames, so that the count below covers a single frame.
        moves.clear();
        w.step();
        ASSERT_EQ(moves.size(), 1u);  // one movement event per frame
        EXPECT_EQ(moves[0], c.dir) << c.keys.size();
        EXPECT_EQ(im->dir, c.dir);
        for (auto k : c.keys) eng::InputFeed::keyUp(k);
        w.step();
        EXPECT_EQ(moves.back(), Vec2(0, 0));
    }
}

// Actions come from the frame in which a key goes down, so 20 frames of holding Z give one PUNCH.
TEST_F(InputTest, AHeldButtonIsOneActionPerPressInKeyOrder) {
    manager(R"("UseKeyboardInput": true)");
    w.step();
    hold({KeyCode::Z});
    w.step(20);
    EXPECT_EQ(actions, std::vector<INPUTACTION>{INPUTACTION::PUNCH});
    release({KeyCode::Z});
    // The manager must see a frame with Z up, or the next press would look like the same hold.
    w.step();
    // Fed in the reverse of the expected order, which shows that the order of actions comes from
    // the manager's checks and not from the order of the presses.
    hold({KeyCode::Space, KeyCode::X, KeyCode::Z});  // all in one frame
    w.step();
    EXPECT_EQ(actions, (std::vector<INPUTACTION>{INPUTACTION::PUNCH, INPUTACTION::PUNCH, INPUTACTION::KICK,
                                                 INPUTACTION::JUMP}));
}

// Defend is a state and not an action: it stays true through three held frames and drops in the
// first frame after the release. The letter in the data replaces the default key, C.
TEST_F(InputTest, DefendFollowsTheHeldKey) {
    manager(R"("UseKeyboardInput": true, "DefendKey": "D")");
    w.step();
    EXPECT_FALSE(InputManager::isDefendKeyDown());
    hold({KeyCode::D});
    w.step(3);
    EXPECT_TRUE(InputManager::isDefendKeyDown());
    release({KeyCode::D});
    w.step();
    EXPECT_FALSE(InputManager::defendKeyDown);
}

// defendKeyDown can be written by the on-screen button as well as by the keys. With the keyboard
// off, pressing and releasing C must not touch it, or the on-screen defend would be cancelled.
TEST_F(InputTest, WithoutKeyboardInputKeysRaiseNothingAndDefendKeepsItsWriter) {
    InputManager* im = manager(R"("UseKeyboardInput": false)");
    w.step();
    im->OnDefendButtonPress(true);
    hold({KeyCode::LeftArrow, KeyCode::Z, KeyCode::C});
    w.step(3);
    release({KeyCode::C});
    w.step(2);
    EXPECT_TRUE(moves.empty());
    EXPECT_TRUE(actions.empty());
    EXPECT_TRUE(InputManager::defendKeyDown);
}

// Jump and punch differ on the gamepad: over 30 held frames button 0 gives 30 JUMPs, button 2 a
// single PUNCH. The event carries the stick's direction at length 1, while dir keeps the weaker
// axis value, so code that reads dir can still tell how far the stick is pushed.
TEST_F(InputTest, GamepadRaisesANormalisedDirectionAndJumpWhileHeld) {
    InputManager* im = manager(R"("UseJoypadInput": true)");
    w.step();
    eng::InputFeed::setAxis("Joypad Left-Right", 0.5f);
    hold({KeyCode::JoystickButton0, KeyCode::JoystickButton2});
    moves.clear();
    w.step(30);
    ASSERT_EQ(moves.size(), 30u);
    EXPECT_NEAR(moves.back().x, 1.0f, 1e-5f);
    EXPECT_NEAR(moves.back().y, 0.0f, 1e-5f);
    EXPECT_GT(im->dir.x, 0.0f);  // the axis value itself (after its dead zone) stays in dir
    EXPECT_FLOAT_EQ(im->dir.x, eng::Input::getAxis("Joypad Left-Right"));
    EXPECT_LT(im->dir.x, 1.0f);
    EXPECT_EQ(std::count(actions.begin(), actions.end(), INPUTACTION::JUMP), 30);
    EXPECT_EQ(std::count(actions.begin(), actions.end(), INPUTACTION::PUNCH), 1);
    eng::InputFeed::setAxis("Joypad Left-Right", 0.0f);
    w.step(30);
    EXPECT_EQ(moves.back(), Vec2(0, 0));
}

// Keyboard and gamepad both on (as the game ships): one movement event a
// frame, the keys' direction while one is held, else the stick's; actions and
// defend from either device.
TEST_F(InputTest, KeyboardAndGamepadTogetherMoveOnceAFrameAndActFromEither) {
    struct Case {
        const char* what;
        std::vector<KeyCode> keys;
        float stickX;
        Vec2 move;
        std::vector<INPUTACTION> actions;
        bool defend;
    } cases[] = {
        {"keys alone", {KeyCode::LeftArrow}, 0.f, {-1, 0}, {}, false},
        {"stick alone", {}, 0.5f, {1, 0}, {}, false},
        {"keys over the stick", {KeyCode::LeftArrow}, 0.5f, {-1, 0}, {}, false},
        {"nothing held", {}, 0.f, {0, 0}, {}, false},
        {"punch key and pad kick", {KeyCode::Z, KeyCode::JoystickButton3}, 0.f, {0, 0},
         {INPUTACTION::PUNCH, INPUTACTION::KICK}, false},
        {"pad punch", {KeyCode::JoystickButton2}, 0.f, {0, 0}, {INPUTACTION::PUNCH}, false},
        {"defend on the pad", {KeyCode::JoystickButton1}, 0.f, {0, 0}, {}, true},
        {"defend on the keys", {KeyCode::C}, 0.f, {0, 0}, {}, true},
    };
    manager(R"("UseKeyboardInput": true, "UseJoypadInput": true)");
    w.step();
    // The rows share one manager. The pad's jump button is left out, as it repeats in every held
    // frame while these rows expect one action per press.
    for (const auto& c : cases) {
        for (auto k : c.keys) eng::InputFeed::keyDown(k);
        eng::InputFeed::setAxis("Joypad Left-Right", c.stickX);
        moves.clear();
        actions.clear();
        w.step();
        ASSERT_EQ(moves.size(), 1u) << c.what;
        EXPECT_NEAR(moves[0].x, c.move.x, 1e-5f) << c.what;
        EXPECT_NEAR(moves[0].y, c.move.y, 1e-5f) << c.what;
        EXPECT_EQ(actions, c.actions) << c.what;
        EXPECT_EQ(InputManager::isDefendKeyDown(), c.defend) << c.what;
        for (auto k : c.keys) eng::InputFeed::keyUp(k);
        // Centring the stick and running a frame clears the direction, the presses and defend, so
        // the next row's keys count as new presses.
        eng::InputFeed::setAxis("Joypad Left-Right", 0.f);
        w.step();
    }
}

// The game's input manager listens to the keyboard and the gamepad at once,
// so a player with a gamepad plays without changing a setting.
TEST_F(InputTest, TheShippedInputManagerTakesKeyboardAndGamepad) {
    // Loads the game's own template without overriding a field, so the two flags are read as that
    // data sets them.
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"template": "InputManager"}]})"));
    ASSERT_NE(w.find("InputManager"), nullptr);
    auto* im = w.find("InputManager")->getComponent<InputManager>();
    ASSERT_NE(im, nullptr);
    EXPECT_TRUE(im->UseKeyboardInput);
    EXPECT_TRUE(im->UseJoypadInput);
}

TEST_F(InputTest, PollingAllocatesNothingInASteadyFrame) {
    if (!gametest::allocationCounting()) GTEST_SKIP() << "allocations are not counted in this build";
    struct Case {
        const char* fields;
    } cases[] = {{R"("UseKeyboardInput": true)"}, {R"("UseJoypadInput": true)"}};
    for (auto c : cases) {
        manager(c.fields);
        // Directions, defend and jump are held throughout, so the polling does real work in the
        // counted frames; the gamepad's jump even raises an action in each of them.
        hold({KeyCode::LeftArrow, KeyCode::C, KeyCode::JoystickButton0, KeyCode::JoystickButton1});
        eng::InputFeed::setAxis("Joypad Left-Right", 0.5f);
        eng::InputFeed::setAxis("Joypad Up-Down", -0.5f);
        // The listeners' push_back would allocate as the vectors grow and be counted against the
        // manager, so the room is made beforehand. clear() keeps that capacity.
        moves.reserve(1000);
        actions.reserve(1000);
        // Ten uncounted frames let anything that is allocated on first use happen before the scope
        // opens.
        w.step(10);
        moves.clear();
        // The counter covers operator new in the whole program, so nothing but the frames may run
        // between here and the check.
        gametest::AllocationScope scope;
        w.step(60);
        EXPECT_EQ(scope.count(), 0u) << c.fields;
        EXPECT_EQ(moves.size(), 60u) << c.fields;
        release({KeyCode::LeftArrow, KeyCode::C, KeyCode::JoystickButton0, KeyCode::JoystickButton1});
        w.step();
    }
}

TEST_F(InputTest, StaticEventsWithoutSubscribersDoNothing) {
    // A listener that leaves hears nothing more; the others still do.
    std::vector<Vec2> left;
    // The id returned by += is the handle for removing this one listener; the fixture's own
    // subscription stays and hears both events.
    auto id = InputManager::onInputEvent += [&](Vec2 d) { left.push_back(d); };
    InputManager::InputEvent({1, 0});
    InputManager::onInputEvent -= id;
    InputManager::InputEvent({-1, 0});
    EXPECT_EQ(left, (std::vector<Vec2>{{1, 0}}));
    EXPECT_EQ(moves, (std::vector<Vec2>{{1, 0}, {-1, 0}}));
    // With no listener at all, raising either event is harmless and reaches no one.
    InputManager::onInputEvent.clear();
    // The fixture's listeners go as well, which is why moves stays at the two entries from before
    // and actions stays empty.
    InputManager::onCombatInputEvent.clear();
    InputManager::InputEvent({0, 1});
    InputManager::CombatInputEvent(INPUTACTION::KICK);
    EXPECT_EQ(moves.size(), 2u);
    EXPECT_TRUE(actions.empty());
}

// Calls the operation by name, as scene data does, with either form of argument: the text of an
// action, or its number, where 4 is DEFEND.
TEST_F(InputTest, OnScreenButtonsRaiseCombatActionsByName) {
    InputManager* im = manager(R"("UseKeyboardInput": false)");
    EXPECT_TRUE(im->call("CombatInputEvent", std::string("WEAPONATTACK")));
    EXPECT_TRUE(im->call("CombatInputEvent", 4));
    EXPECT_EQ(actions, (std::vector<INPUTACTION>{INPUTACTION::WEAPONATTACK, INPUTACTION::DEFEND}));
}

// ---- the on-screen control screen ---------------------------------------------------

constexpr const char* Screens = R"({"name": "Screens", "components": [{"type": "FakeUIManager"}]})";

// TouchScreenActive guards both directions: enabling while open and disabling while closed ask the
// screen manager for nothing, so two disables give one close. The trailing 0 in the recorded call
// means that the other screens are left open.
TEST_F(InputTest, TouchControlsOpenOnceAndCloseOnlyWhenOpen) {
    InputManager* im = manager(R"("UseTouchScreenInput": true)", Screens);
    auto* ui = w.find("Screens")->getComponent<gametest::FakeUIManager>();
    w.step();
    EXPECT_TRUE(im->TouchScreenActive);
    im->EnableDisableTouchScrn(true);
    ASSERT_EQ(ui->calls, std::vector<std::string>{"show:TouchScreenControls:0"});
    im->EnableDisableTouchScrn(false);
    im->EnableDisableTouchScrn(false);
    EXPECT_FALSE(im->TouchScreenActive);
    EXPECT_EQ(ui->calls, (std::vector<std::string>{"show:TouchScreenControls:0", "close:TouchScreenControls"}));
}

// No close may be requested for a screen that was not opened, even when asked for explicitly.
TEST_F(InputTest, TouchControlsOffAtStartCloseNothing) {
    InputManager* im = manager(R"("UseTouchScreenInput": false)", Screens);
    w.step();
    im->EnableDisableTouchScrn(false);
    EXPECT_TRUE(w.find("Screens")->getComponent<gametest::FakeUIManager>()->calls.empty());
}

// TouchScreenActive must report what was really opened and not what the data asked for. A missing
// screen manager is an accepted set-up: no error is logged and the keyboard goes on working.
TEST_F(InputTest, WithoutAScreenManagerTouchControlsStayClosedAndKeysStillWork) {
    InputManager* im = manager(R"("UseTouchScreenInput": true, "UseKeyboardInput": true)");
    w.step();
    EXPECT_FALSE(im->TouchScreenActive);
    hold({KeyCode::RightArrow});
    w.step();
    EXPECT_EQ(moves.back(), Vec2(1, 0));
    EXPECT_TRUE(w.errors().empty());
}

// ---- the stick ------------------------------------------------------------------

class StickTest : public InputTest {
protected:
    game::UIJoystick* stick = nullptr;
    InputManager* im = nullptr;

    // A stick at (200, 150) on an overlay canvas, its knob anchored at its centre.
    void build(bool withManager = true) {
        // The text carries its own trailing comma, so leaving the object out still gives valid
        // JSON.
        std::string input = withManager ? R"({"name": "Input", "components": [{"type": "InputManager"}]},)" : "";
        ASSERT_TRUE(w.loadSceneJson(R"({"objects": [)" + input + R"(
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
              {"name": "Stick", "components": [
                 {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [120, 120],
                  "anchoredPosition": [200, 150]},
                 {"type": "UIJoystick", "handle": "@/Canvas/Stick/Knob:RectTransform"}],
               "children": [{"name": "Knob", "components": [
                 {"type": "RectTransform", "sizeDelta": [40, 40]}]}]}]}]})"));
        stick = w.find("/Canvas/Stick")->getComponent<game::UIJoystick>();
        if (withManager) im = w.find("Input")->getComponent<InputManager>();
        w.step();
    }
    eng::PointerEventData at(Vec2 p) {
        eng::PointerEventData e;
        e.position = p;
        e.pressPosition = p;
        return e;
    }
    Vec2 knob() { return stick->handle->anchoredPosition(); }
};

// The knob moves by the pointer's offset from the stick's centre, limited to 40 units. The first
// press is 10 units away, so the knob sits at 10, yet dir has length 1. The drag is (300, 400)
// away, length 500, which scales to (0.6, 0.8) × 40 = (24, 32).
TEST_F(StickTest, TheKnobFollowsThePointerWithinItsRadius) {
    build();
    ASSERT_NE(stick, nullptr);
    EXPECT_EQ(stick->inputmanager.get(), im);
    auto e = at({210, 150});
    stick->OnPointerDown(e);
    EXPECT_NEAR(knob().x, 10, 1e-3f);
    EXPECT_NEAR(im->dir.x, 1, 1e-5f);  // direction only
    EXPECT_FALSE(stick->returnToStartPos);

    auto far = at({200 + 300, 150 + 400});
    stick->OnDrag(far);
    EXPECT_NEAR(glm::length(knob()), 40, 1e-3f);
    EXPECT_NEAR(knob().x, 24, 1e-3f);
    EXPECT_NEAR(knob().y, 32, 1e-3f);
    EXPECT_NEAR(im->dir.x, 0.6f, 1e-5f);
    EXPECT_NEAR(im->dir.y, 0.8f, 1e-5f);
    EXPECT_TRUE(moves.empty() || moves.back() == Vec2(0, 0));  // the stick raises no event
}

// Coordinates() reads the knob's own position, here set without a pointer, and divides it by the
// radius of 40: 20 gives 0.5 and -10 gives -0.25. Unlike dir it keeps how far the knob is pushed.
// No frame runs in the loop, so nothing moves the knob in between.
TEST_F(StickTest, CoordinatesAreTheOffsetInTheUnitDisc) {
    build();
    struct Case {
        Vec2 offset, coords;
    } cases[] = {{{20, 0}, {0.5f, 0}}, {{40, 0}, {1, 0}}, {{0, -10}, {0, -0.25f}}, {{0, 0}, {0, 0}}};
    for (auto c : cases) {
        stick->handle->setAnchoredPosition(c.offset);
        EXPECT_NEAR(stick->Coordinates().x, c.coords.x, 1e-5f);
        EXPECT_NEAR(stick->Coordinates().y, c.coords.y, 1e-5f);
    }
}

// Each frame takes away 8 × the frame time of what is left, so the first leaves 40 × (1 - 8/60),
// about 34.67. That is scaled time, so the knob rests while the game is paused. dir drops to zero
// on release and does not follow the knob back.
TEST_F(StickTest, ReleasedTheKnobDecaysAndHoldsStillAtTimeScaleZero) {
    build();
    auto e = at({240, 150});
    stick->OnPointerDown(e);
    stick->OnPointerUp(e);
    w.step();
    EXPECT_NEAR(knob().x, 40 * (1 - 8.0f / 60), 1e-3f);
    EXPECT_EQ(im->dir, Vec2(0, 0));
    w.rt().setTimeScale(0);
    float held = knob().x;
    w.step(10);
    EXPECT_FLOAT_EQ(knob().x, held);
    w.rt().setTimeScale(1);
    // 120 frames leave about 0.867 to the power of 120, some millionths of a unit. The lower bound
    // catches a knob that crosses the centre.
    w.stepSeconds(2);
    EXPECT_LT(knob().x, 1e-5f);
    EXPECT_GE(knob().x, 0.0f);
}

TEST_F(StickTest, ALongFrameDoesNotThrowTheKnobPastTheCentre) {
    build();
    auto e = at({240, 150});
    stick->OnPointerDown(e);
    stick->OnPointerUp(e);
    // The share removed in a frame must not exceed the whole distance. The bounds accept any rest
    // position between the centre and the start.
    w.step(1, 0.5f);  // 8 × 0.5 = 4 would overshoot to -120
    EXPECT_GE(knob().x, 0.0f);
    EXPECT_LE(knob().x, 40.0f);
}

// The knob follows at 180 - 200 = -20 with nobody to receive the direction, and the missing
// manager is not an error.
TEST_F(StickTest, WithoutAnInputManagerTheKnobStillMoves) {
    build(false);
    EXPECT_EQ(stick->inputmanager.get(), nullptr);
    auto e = at({180, 150});
    stick->OnPointerDown(e);
    EXPECT_NEAR(knob().x, -20, 1e-3f);
    EXPECT_TRUE(w.errors().empty());
}

}  // namespace
