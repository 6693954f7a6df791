// The player's bindings: a remapped key acts and the old one does not, on
// the keyboard and on the gamepad; a key already in use swaps; what cannot be
// bound is refused; a damaged stored binding falls back to the default.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/data/settings_store.h"
#include "engine/input/input.h"
#include "engine/input/input_feed.h"
#include "game/core/input_manager.h"
#include "game/options/game_options.h"
#include "support/test_world.h"

namespace {

using namespace game;
using eng::InputFeed;
using eng::KeyCode;
using eng::SettingsStore;

// A level's input manager alone, with what it raised recorded.
class BindingWorld {
public:
    // Both handlers are attached before the scene loads, so nothing the manager raises from its
    // first frame on is missed. They capture this and write into its fields, so the object has to
    // stay where it was built and must not be copied or moved.
    explicit BindingWorld(bool pad = false) {
        InputManager::onCombatInputEvent += [this](INPUTACTION a) { actions.push_back(a); };
        InputManager::onInputEvent += [this](eng::Vec2 d) { lastDir = d; };
        // The scene switches on one kind of input: with pad set it writes the joypad flag,
        // otherwise the keyboard flag. The flag not chosen is left out and keeps whatever the
        // component starts with.
        const std::string json = std::string(R"({"objects": [{"name": "Input", "components": [{"type": "InputManager", )") +
                                 (pad ? R"("UseJoypadInput": true)" : R"("UseKeyboardInput": true)") + "}]}]}";
        EXPECT_TRUE(w.loadSceneJson(json));
        // One frame passes here so that the manager is running before a test changes a binding or
        // presses a key.
        w.step();
    }
    // Presses and releases `k` over two frames; what it raised.
    std::vector<INPUTACTION> tap(KeyCode k) {
        // Only the list of actions is emptied. lastDir keeps its value between taps, so a key
        // without a direction reads (0,0) only if the release in the tap before brought the
        // direction back to zero.
        actions.clear();
        InputFeed::keyDown(k);
        w.step();
        // The copy is taken while the key is still down, so anything raised by the release stays
        // out of the result. The defend flag and the direction are read at the same moment because
        // they describe a held key and may be gone after the release.
        std::vector<INPUTACTION> got = actions;
        defendWhileHeld = InputManager::defendKeyDown;
        dirWhileHeld = lastDir;
        InputFeed::keyUp(k);
        // The release gets a frame of its own, so a following tap starts from a key that is up and
        // counts as a new press.
        w.step();
        return got;
    }
    test::TestWorld w;
    std::vector<INPUTACTION> actions;
    // lastDir follows each direction event, while dirWhileHeld is the copy tap() takes before the
    // release. Tests should read the copy, since tap() has already let go of the key when it
    // returns.
    eng::Vec2 lastDir{0, 0}, dirWhileHeld{0, 0};
    bool defendWhileHeld = false;
};

// What one press of an action's key does, seen from outside.
struct Effect {
    std::vector<INPUTACTION> actions;
    bool defend = false;
    eng::Vec2 dir{0, 0};
    // The actions are compared as a list, so a press that raised PUNCH twice is not equal to one
    // that raised it once.
    bool operator==(const Effect& o) const { return actions == o.actions && defend == o.defend && dir == o.dir; }
};
// GoogleTest finds this operator through the namespace of Effect and uses it to print both sides
// of a failed comparison. Actions appear as their enum numbers; a press that only defends prints
// as {defend (0,0)}.
std::ostream& operator<<(std::ostream& os, const Effect& e) {
    os << "{";
    for (auto a : e.actions) os << static_cast<int>(a) << " ";
    return os << (e.defend ? "defend " : "") << "(" << e.dir.x << "," << e.dir.y << ")}";
}

struct RemapCase {
    const char* name;
    BindDevice device;
    BindAction action;
    // oldKey has to be the action's default, which the test asserts first. newKey has to be free
    // on that device: a key in use would swap, the other action would take over oldKey, and the
    // check that the old key does nothing would fail.
    KeyCode oldKey, newKey;
    Effect effect;  // of the new key; the old one has none
};
class RemappedKey : public ::testing::TestWithParam<RemapCase> {};

TEST_P(RemappedKey, ActsAndTheOldOneDoesNot) {
    const RemapCase c = GetParam();
    // The world is built before the binding changes, so the test also shows that a manager already
    // running takes up the new key without the scene being loaded again.
    BindingWorld b(c.device == BindDevice::Gamepad);
    ASSERT_EQ(GameOptions::Binding(c.device, c.action), c.oldKey) << "the default";
    ASSERT_TRUE(GameOptions::SetBinding(c.device, c.action, c.newKey).bound);
    // tap() has to run first, because it fills defendWhileHeld and dirWhileHeld as a side effect.
    // That is why defend and dir are set in the statements after it and not inside the braces.
    Effect now{b.tap(c.newKey), false, {}};
    now.defend = b.defendWhileHeld;
    now.dir = b.dirWhileHeld;
    EXPECT_EQ(now, c.effect) << "the new binding";
    Effect old{b.tap(c.oldKey), false, {}};
    old.defend = b.defendWhileHeld;
    old.dir = b.dirWhileHeld;
    // Effect{} means no action, no defending and a zero direction, so all three kinds of effect
    // are ruled out for the old key.
    EXPECT_EQ(old, Effect{}) << "the old binding does nothing any more";
}
using A = BindAction;
using D = BindDevice;
// The Weapon row expects PUNCH, the same event the Punch row expects. Defend and the directions
// raise no action and are judged by the held state instead. Each name becomes part of a test name,
// so it must be unique in the table and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemappedKey,
    ::testing::Values(RemapCase{"Punch", D::Keyboard, A::Punch, KeyCode::Z, KeyCode::Q, {{INPUTACTION::PUNCH}, false, {}}},
                      RemapCase{"Kick", D::Keyboard, A::Kick, KeyCode::X, KeyCode::E, {{INPUTACTION::KICK}, false, {}}},
                      RemapCase{"Jump", D::Keyboard, A::Jump, KeyCode::Space, KeyCode::K, {{INPUTACTION::JUMP}, false, {}}},
                      RemapCase{"Defend", D::Keyboard, A::Defend, KeyCode::C, KeyCode::LeftShift, {{}, true, {}}},
                      RemapCase{"Weapon", D::Keyboard, A::Weapon, KeyCode::V, KeyCode::F, {{INPUTACTION::PUNCH}, false, {}}},
                      RemapCase{"Left", D::Keyboard, A::Left, KeyCode::LeftArrow, KeyCode::A, {{}, false, {-1, 0}}},
                      RemapCase{"Up", D::Keyboard, A::Up, KeyCode::UpArrow, KeyCode::W, {{}, false, {0, 1}}},
                      RemapCase{"PadPunch", D::Gamepad, A::Punch, KeyCode::JoystickButton2, KeyCode::JoystickButton4,
                                {{INPUTACTION::PUNCH}, false, {}}},
                      RemapCase{"PadKick", D::Gamepad, A::Kick, KeyCode::JoystickButton3, KeyCode::JoystickButton9,
                                {{INPUTACTION::KICK}, false, {}}},
                      RemapCase{"PadDefend", D::Gamepad, A::Defend, KeyCode::JoystickButton1, KeyCode::JoystickButton6,
                                {{}, true, {}}},
                      RemapCase{"PadJump", D::Gamepad, A::Jump, KeyCode::JoystickButton0, KeyCode::JoystickButton8,
                                {{INPUTACTION::JUMP}, false, {}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Bindings, APadButtonBoundToADirectionMovesLikeTheStick) {
    BindingWorld b(true);
    ASSERT_TRUE(GameOptions::SetBinding(D::Gamepad, A::Right, KeyCode::JoystickButton4).bound);
    b.tap(KeyCode::JoystickButton4);
    EXPECT_EQ(b.dirWhileHeld, eng::Vec2(1, 0));
}

TEST(Bindings, AKeyInUseSwapsWithTheActionThatHadIt) {
    // By default Punch is on Z and Kick on X. Binding Kick to Z takes it from Punch, and Punch
    // receives X, the key Kick gave up, so no action is left without a key.
    BindingWorld b;
    auto r = GameOptions::SetBinding(D::Keyboard, A::Kick, KeyCode::Z);
    ASSERT_TRUE(r.bound);
    // This stops the test before the next line reads an optional that holds nothing.
    ASSERT_TRUE(r.swappedWith.has_value());
    EXPECT_EQ(*r.swappedWith, A::Punch);
    EXPECT_EQ(GameOptions::Binding(D::Keyboard, A::Kick), KeyCode::Z);
    EXPECT_EQ(GameOptions::Binding(D::Keyboard, A::Punch), KeyCode::X);
    EXPECT_EQ(b.tap(KeyCode::Z), std::vector<INPUTACTION>{INPUTACTION::KICK});
    EXPECT_EQ(b.tap(KeyCode::X), std::vector<INPUTACTION>{INPUTACTION::PUNCH});
}

TEST(Bindings, ResetGivesEveryActionItsDefaultAgainAndTheManagerFollows) {
    BindingWorld b;
    // One action key and one direction are changed, so the reset has to undo both sorts.
    GameOptions::SetBinding(D::Keyboard, A::Punch, KeyCode::Q);
    GameOptions::SetBinding(D::Keyboard, A::Left, KeyCode::A);
    GameOptions::ResetBindings(D::Keyboard);
    // The loop casts plain indices to actions, so it relies on the enum running from 0 to
    // BindActionCount - 1 without gaps. An action added at the end is covered once the count
    // includes it.
    for (int i = 0; i < BindActionCount; ++i)
        EXPECT_EQ(GameOptions::Binding(D::Keyboard, static_cast<A>(i)), GameOptions::DefaultBinding(D::Keyboard, static_cast<A>(i)));
    // The same world is still running, so these taps check the manager's own idea of the keys and
    // not just what GameOptions reports.
    EXPECT_EQ(b.tap(KeyCode::Z), std::vector<INPUTACTION>{INPUTACTION::PUNCH});
    EXPECT_TRUE(b.tap(KeyCode::Q).empty());
}

struct BindableCase {
    const char* name;
    BindDevice device;
    BindAction action;
    KeyCode code;
    // Expected both from the Bindable() question and from the attempt to bind, so the two can't
    // drift apart.
    bool bindable;
};
class Bindable : public ::testing::TestWithParam<BindableCase> {};
TEST_P(Bindable, RefusesWhatTheDeviceCannotPress) {
    const BindableCase c = GetParam();
    test::TestWorld w;
    EXPECT_EQ(GameOptions::Bindable(c.device, c.action, c.code), c.bindable);
    // Read before the attempt, because a refused code must leave the action on exactly this key.
    const KeyCode before = GameOptions::Binding(c.device, c.action);
    EXPECT_EQ(GameOptions::SetBinding(c.device, c.action, c.code).bound, c.bindable);
    if (!c.bindable) {
        EXPECT_EQ(GameOptions::Binding(c.device, c.action), before) << "a refused code changes nothing";
    }
}
// None is judged by device and action together: a keyboard direction and a pad Punch refuse it,
// while a pad direction accepts it. Being a value of the enum's type is not enough either, as the
// cast 200 shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, Bindable,
    ::testing::Values(BindableCase{"KeyboardLetter", D::Keyboard, A::Punch, KeyCode::Q, true},
                      BindableCase{"KeyboardMouseButton", D::Keyboard, A::Punch, KeyCode::Mouse0, false},
                      BindableCase{"KeyboardPadButton", D::Keyboard, A::Punch, KeyCode::JoystickButton0, false},
                      BindableCase{"KeyboardNothing", D::Keyboard, A::Left, KeyCode::None, false},
                      BindableCase{"KeyboardUnknownCode", D::Keyboard, A::Kick, static_cast<KeyCode>(200), false},
                      BindableCase{"PadLetter", D::Gamepad, A::Punch, KeyCode::Z, false},
                      BindableCase{"PadButton", D::Gamepad, A::Pause, KeyCode::JoystickButton6, true},
                      BindableCase{"PadNothingForAnAction", D::Gamepad, A::Punch, KeyCode::None, false},
                      BindableCase{"PadNothingForADirection", D::Gamepad, A::Left, KeyCode::None, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A damaged stored binding: the default holds, with one error line naming the key.
struct StoredCase {
    const char* name;
    BindDevice device;
    // The key depends on the device and is only worked out in the test body, so each row receives
    // it as an argument.
    std::function<void(const std::string&)> store;
};
class StoredBinding : public ::testing::TestWithParam<StoredCase> {};
TEST_P(StoredBinding, OutOfRangeOrOfAnotherKindFallsBack) {
    const StoredCase& c = GetParam();
    BindingWorld b(c.device == D::Gamepad);
    const std::string key = GameOptions::BindingKey(c.device, A::Punch);
    // The value goes straight into the store, past SetBinding, which takes a KeyCode and could
    // store neither text nor a fraction. The manager is already running with the default at this
    // point.
    c.store(key);
    // The manager reads the store again when the options change.
    GameOptions::onChange.invoke();
    const KeyCode def = GameOptions::DefaultBinding(c.device, A::Punch);
    EXPECT_EQ(GameOptions::Binding(c.device, A::Punch), def);
    EXPECT_EQ(b.tap(def), std::vector<INPUTACTION>{INPUTACTION::PUNCH}) << "the default key still punches";
    int lines = 0;
    // The comparison yields a bool that adds 0 or 1, so lines counts the errors that mention this
    // key and ignores others.
    for (const auto& e : b.w.errors()) lines += e.find(key) != std::string::npos;
    EXPECT_EQ(lines, 1) << "one error line however often it is read";
}
// The rows cover numbers outside the range, values of another type, and codes that belong to the
// other device. In the Fraction row 113.5 must not be cut down to 113, which the KeyOnThePad row
// uses as a keyboard code.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredBinding,
    ::testing::Values(StoredCase{"PastTheLastCode", D::Keyboard, [](const std::string& k) { SettingsStore::setInt(k, 9999); }},
                      StoredCase{"Negative", D::Keyboard, [](const std::string& k) { SettingsStore::setInt(k, -5); }},
                      StoredCase{"Text", D::Keyboard, [](const std::string& k) { SettingsStore::setString(k, "Q"); }},
                      StoredCase{"Fraction", D::Keyboard, [](const std::string& k) { SettingsStore::setFloat(k, 113.5f); }},
                      StoredCase{"PadButtonOnTheKeyboard", D::Keyboard,
                                 [](const std::string& k) { SettingsStore::setInt(k, 334); }},
                      StoredCase{"KeyOnThePad", D::Gamepad, [](const std::string& k) { SettingsStore::setInt(k, 113); }},
                      StoredCase{"PadPastItsButtons", D::Gamepad,
                                 [](const std::string& k) { SettingsStore::setInt(k, 350); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
