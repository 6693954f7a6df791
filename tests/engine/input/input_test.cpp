/*
 * Feeds key, mouse, touch and axis input into small test worlds and checks what Input reports
 * frame by frame. The usual order in a test is to feed, step the world so that the events apply,
 * and then read. A key or a finger shows one change per frame, so a second change fed before the
 * same step waits for a later frame. On-screen controls come in through VirtualInput, where each
 * holder is known by an address, and are combined with the physical input. The last tests replay
 * recorded events and push damaged ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/virtual_input.h"
#include "support/test_world.h"

using namespace eng;

namespace {

// The three answers Input gives about one key in one frame. Default comparison lets a table row be
// checked as a whole.
struct KeyState {
    bool held, down, up;
    bool operator==(const KeyState&) const = default;
};

KeyState stateOf(KeyCode k) { return {Input::getKey(k), Input::getKeyDown(k), Input::getKeyUp(k)}; }

// GoogleTest uses this to print a mismatch. It has to stand in the namespace of KeyState to be
// found.
std::ostream& operator<<(std::ostream& os, const KeyState& s) {
    return os << "{held " << s.held << ", down " << s.down << ", up " << s.up << "}";
}

// Events fed before a frame: +1 press, -1 release.
struct EdgeCase {
    const char* name;
    std::vector<std::vector<int>> frames;
    // Entry f is what must be seen right after the step that took the events of frames[f], so both
    // lists need the same length.
    std::vector<KeyState> expected;
};

}  // namespace

TEST(InputKeys, EdgesAcrossFrames) {
    // Each triple is held, down, up. In the third case, release and press arrive together while
    // the key is held: that frame shows only the release {0,0,1}, and the press follows in the
    // next one as {1,1,0}. In the fourth, the four changes fed at once come out one per frame over
    // four frames.
    const EdgeCase cases[] = {
        {"press, hold, release",
         {{+1}, {}, {}, {-1}, {}},
         {{1, 1, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 0}}},
        {"press and release within one frame",
         {{+1, -1}, {}, {}},
         {{1, 1, 0}, {0, 0, 1}, {0, 0, 0}}},
        {"release and press again within one frame",
         {{+1}, {}, {-1, +1}, {}, {}},
         {{1, 1, 0}, {1, 0, 0}, {0, 0, 1}, {1, 1, 0}, {1, 0, 0}}},
        {"tapped three times within one frame",
         {{+1, -1, +1, -1}, {}, {}, {}, {}},
         {{1, 1, 0}, {0, 0, 1}, {1, 1, 0}, {0, 0, 1}, {0, 0, 0}}},
        {"repeated presses while held are one press",
         {{+1}, {+1}, {+1}, {-1}},
         {{1, 1, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 1}}},
        {"release of a key never pressed", {{-1}, {}}, {{0, 0, 0}, {0, 0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case starts with no key held and nothing waiting from the case
        // before.
        test::TestWorld w;
        for (size_t f = 0; f < c.frames.size(); ++f) {
            for (int e : c.frames[f]) e > 0 ? InputFeed::keyDown(KeyCode::Z) : InputFeed::keyUp(KeyCode::Z);
            w.step();
            EXPECT_EQ(stateOf(KeyCode::Z), c.expected[f]) << "frame " << f;
        }
    }
}

// Each frame feeds two changes but can show only one. If all were kept, 1200 fed and 600 shown
// would leave 600 waiting at the end, and the key would go on tapping long after the player
// stopped.
TEST(InputKeys, TappingFasterThanTheFrameRateDoesNotPileUp) {
    test::TestWorld w;
    int downs = 0;
    for (int f = 0; f < 600; ++f) {
        InputFeed::keyDown(KeyCode::Space);
        InputFeed::keyUp(KeyCode::Space);
        w.step();
        downs += Input::getKeyDown(KeyCode::Space);
    }
    // Alternating press and release over 600 frames gives about 300 presses; the bound leaves a
    // little room.
    EXPECT_GE(downs, 290) << "every other frame is a press";
    int settle = 0;
    // The limit of 100 keeps the test from running forever if the key never settles.
    while ((Input::getKey(KeyCode::Space) || Input::getKeyUp(KeyCode::Space) || Input::getKeyDown(KeyCode::Space)) &&
           settle < 100) {
        w.step();
        ++settle;
    }
    EXPECT_LE(settle, 8) << "only a few edges were still waiting";
    EXPECT_FALSE(Input::getKey(KeyCode::Space));
}

// Waiting is per key. The release of Z is put off by a frame, but the press of X that was fed
// after it still counts at once.
TEST(InputKeys, OtherKeysAreIndependentOfADeferredOne) {
    test::TestWorld w;
    InputFeed::keyDown(KeyCode::Z);
    InputFeed::keyUp(KeyCode::Z);
    InputFeed::keyDown(KeyCode::X);
    w.step();
    EXPECT_TRUE(Input::getKeyDown(KeyCode::X));
    EXPECT_TRUE(Input::getKeyDown(KeyCode::Z));
    w.step();
    EXPECT_TRUE(Input::getKeyUp(KeyCode::Z));
    EXPECT_TRUE(Input::getKey(KeyCode::X));
    EXPECT_FALSE(Input::getKeyDown(KeyCode::X));
}

namespace {
// Counts presses seen by Update and by FixedUpdate.
class PressCounter : public Component {
    COMPONENT(PressCounter)
public:
    int updates = 0, presses = 0, fixedPresses = 0;
    void Update() override {
        ++updates;
        if (Input::getKeyDown(KeyCode::Z)) ++presses;
    }
    void FixedUpdate() override {
        if (Input::getKeyDown(KeyCode::Z)) ++fixedPresses;
    }
};
void PressCounter::describe(ClassInfo<PressCounter>&) {}
REGISTER_COMPONENT(PressCounter)
}  // namespace

TEST(InputKeys, UpdateSeesOnePressPerPressNotPerFrame) {
    test::TestWorld w;
    auto* counter = SceneObject::create("Counter")->addComponent<PressCounter>();
    w.step();
    InputFeed::keyDown(KeyCode::Z);
    // A key held through 30 frames must add one press, not 30.
    w.step(30);
    InputFeed::keyUp(KeyCode::Z);
    InputFeed::keyDown(KeyCode::Z);
    // The release shows first and the new press a frame later, so the second press needs more than
    // one step to be counted.
    w.step(5);
    EXPECT_EQ(counter->presses, 2);
    EXPECT_GT(counter->updates, 30);
}

TEST(InputKeys, MouseButtonsAreKeys) {
    test::TestWorld w;
    InputFeed::mouseButtonDown(0);
    InputFeed::mouseMove({100, 50});
    w.step();
    EXPECT_TRUE(Input::getMouseButtonDown(0));
    EXPECT_TRUE(Input::getKey(KeyCode::Mouse0));
    EXPECT_FALSE(Input::getMouseButton(1));
    // The mouse position is a Vec3 whose z stays 0.
    EXPECT_EQ(Input::mousePosition(), Vec3(100, 50, 0));
    InputFeed::mouseButtonUp(0);
    w.step();
    EXPECT_TRUE(Input::getMouseButtonUp(0));
    EXPECT_FALSE(Input::getMouseButton(0));
}

// Covers codes above and below the valid range and a mouse button that does not exist. Each is
// reported once and leaves no key held.
TEST(InputKeys, BadCodesAreReportedAndIgnored) {
    test::TestWorld w;
    InputFeed::keyDown(static_cast<KeyCode>(9999));
    InputFeed::keyDown(static_cast<KeyCode>(-3));
    InputFeed::mouseButtonDown(12);
    w.step();
    // The errors are counted before the bad reads further down, so this covers the fed events
    // only.
    EXPECT_EQ(w.errors().size(), 3u);
    EXPECT_FALSE(Input::anyKey());
    EXPECT_FALSE(Input::getKey(static_cast<KeyCode>(9999)));
    EXPECT_FALSE(Input::getMouseButton(-1));
}

// Once another window has the focus, the real key releases may never arrive. Held keys are
// therefore let go as if released, with a normal up edge.
TEST(InputKeys, FocusLostReleasesHeldKeys) {
    test::TestWorld w;
    InputFeed::keyDown(KeyCode::LeftArrow);
    InputFeed::keyDown(KeyCode::C);
    w.step();
    InputFeed::focusLost();
    w.step();
    EXPECT_TRUE(Input::getKeyUp(KeyCode::LeftArrow));
    EXPECT_TRUE(Input::getKeyUp(KeyCode::C));
    EXPECT_FALSE(Input::anyKey());
}

TEST(InputKeys, KeyNames) {
    struct Case {
        const char* text;
        int code;  // -1: not a key
    };
    // Names match whatever their case, and both short and full forms work. A single digit is the
    // key with that digit, so "7" gives 55, while "276" is taken as a code. A number counts only
    // if a key has that code, so "314" fails, yet "None" is a valid name for 0.
    const Case cases[] = {
        {"left", 276},        {"LeftArrow", 276}, {"Left", 276},          {"right", 275},
        {"up", 273},          {"down", 274},      {"z", 122},             {"Z", 122},
        {"x", 120},           {"c", 99},          {"space", 32},          {"return", 13},
        {"escape", 27},       {"backspace", 8},   {"tab", 9},             {"right shift", 303},
        {"LeftShift", 304},   {"RightControl", 305}, {"left ctrl", 306},  {"RightAlt", 307},
        {"left alt", 308},    {"F1", 282},        {"f12", 293},           {"Mouse0", 323},
        {"mouse 6", 329},     {"joystick button 0", 330}, {"JoystickButton3", 333}, {"JoystickButton19", 349},
        {"Alpha7", 55},       {"7", 55},          {"276", 276},           {"None", 0},
        {"bogus", -1},        {"", -1},           {"9999", -1},           {"314", -1},
    };
    for (const auto& c : cases) {
        KeyCode k{};
        bool ok = keyCodeFromName(c.text, k);
        EXPECT_EQ(ok, c.code >= 0) << c.text;
        // The code is compared only after a success; a refused name promises nothing about k.
        if (ok) {
            EXPECT_EQ(static_cast<int>(k), c.code) << c.text;
        }
    }
    EXPECT_STREQ(keyCodeName(KeyCode::JoystickButton2), "JoystickButton2");
    EXPECT_STREQ(keyCodeName(KeyCode::Space), "Space");
}

// ---- virtual controls -------------------------------------------------------

TEST(VirtualControls, SeveralSourcesHoldOneKey) {
    test::TestWorld w;
    // These variables only lend their addresses, which tell the two holders apart. Their values
    // are never read.
    int buttonA = 0, buttonB = 0;
    VirtualInput::pressKey(KeyCode::C, &buttonA);
    w.step();
    EXPECT_TRUE(Input::getKeyDown(KeyCode::C));
    VirtualInput::pressKey(KeyCode::C, &buttonB);
    VirtualInput::pressKey(KeyCode::C, &buttonA);  // again: still one holder
    w.step();
    EXPECT_EQ(VirtualInput::holders(KeyCode::C), 2);
    // A second holder joining makes no new press. The key goes down with its first holder and up
    // with its last.
    EXPECT_FALSE(Input::getKeyDown(KeyCode::C));
    VirtualInput::releaseKey(KeyCode::C, &buttonA);
    w.step();
    EXPECT_TRUE(Input::getKey(KeyCode::C)) << "B still holds it";
    EXPECT_FALSE(Input::getKeyUp(KeyCode::C));
    VirtualInput::releaseKey(KeyCode::C, &buttonB);
    w.step();
    EXPECT_TRUE(Input::getKeyUp(KeyCode::C));
    EXPECT_FALSE(Input::getKey(KeyCode::C));
}

TEST(VirtualControls, PhysicalAndVirtualHoldTogether) {
    test::TestWorld w;
    int button = 0;
    InputFeed::keyDown(KeyCode::Z);
    w.step();
    VirtualInput::pressKey(KeyCode::Z, &button);
    w.step();
    EXPECT_FALSE(Input::getKeyDown(KeyCode::Z)) << "already held by the keyboard";
    InputFeed::keyUp(KeyCode::Z);
    w.step();
    EXPECT_TRUE(Input::getKey(KeyCode::Z));
    // The keyboard has let go but the button has not, so there is no up edge yet. It comes when
    // the last of the two releases.
    EXPECT_FALSE(Input::getKeyUp(KeyCode::Z));
    VirtualInput::releaseKey(KeyCode::Z, &button);
    w.step();
    EXPECT_TRUE(Input::getKeyUp(KeyCode::Z));
}

// Virtual presses follow the same rule as fed ones: the release waits a frame, so that a quick tap
// is not lost.
TEST(VirtualControls, TapWithinOneFrameShowsBothEdges) {
    test::TestWorld w;
    int button = 0;
    VirtualInput::pressKey(KeyCode::X, &button);
    VirtualInput::releaseKey(KeyCode::X, &button);
    w.step();
    EXPECT_TRUE(Input::getKeyDown(KeyCode::X));
    w.step();
    EXPECT_TRUE(Input::getKeyUp(KeyCode::X));
}

TEST(VirtualControls, ReleaseAllFreesKeysAndAxes) {
    test::TestWorld w;
    int stick = 0;
    VirtualInput::pressKey(KeyCode::JoystickButton0, &stick);
    VirtualInput::setAxis("Horizontal", -0.8f, &stick);
    w.step();
    EXPECT_TRUE(Input::getKey(KeyCode::JoystickButton0));
    // The dead zone of 0.19 is cut off and the rest stretched back to the full range: (0.8 - 0.19)
    // / 0.81 is about 0.753, with the sign kept.
    EXPECT_NEAR(Input::getAxis("Horizontal"), -(0.8f - 0.19f) / 0.81f, 1e-5f);
    VirtualInput::releaseAll(&stick);
    w.step();
    EXPECT_TRUE(Input::getKeyUp(KeyCode::JoystickButton0));
    // One step brings the axis to exactly 0. An analog value is not eased back the way a
    // key-driven one is.
    EXPECT_EQ(Input::getAxis("Horizontal"), 0.f);
}

TEST(VirtualControls, AxesCombineToTheLargestMagnitude) {
    test::TestWorld w;
    int a = 0, b = 0;
    VirtualInput::setAxis("Steer", 0.3f, &a);
    // The size decides and the sign is kept, so -0.6 wins over 0.3. Each source's value is stored
    // separately, which is why 0.3 returns once b is cleared.
    VirtualInput::setAxis("Steer", -0.6f, &b);
    EXPECT_FLOAT_EQ(Input::getAxis("Steer"), -0.6f);
    VirtualInput::clearAxis("Steer", &b);
    EXPECT_FLOAT_EQ(Input::getAxis("Steer"), 0.3f);
    InputFeed::setAxis("Steer", 0.9f);
    // The fed value needs a step before it counts, while the virtual ones above were seen at once.
    w.step();
    EXPECT_FLOAT_EQ(Input::getAxis("Steer"), 0.9f);
    EXPECT_TRUE(w.errors().empty());
}

// ---- touches ------------------------------------------------------------------

TEST(InputTouches, PhasesOverFrames) {
    test::TestWorld w;
    InputFeed::touchBegin(7, {10, 20});
    w.step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::getTouch(0).fingerId, 7);
    w.step();
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Stationary);
    InputFeed::touchMove(7, {15, 20});
    InputFeed::touchMove(7, {18, 24});
    w.step();
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Moved);
    // The difference covers both moves of the frame, from (10, 20) to (18, 24), not just the last
    // one. The raw position stays where the finger first came down.
    EXPECT_EQ(Input::getTouch(0).deltaPosition, Vec2(8, 4));
    EXPECT_EQ(Input::getTouch(0).position, Vec2(18, 24));
    EXPECT_EQ(Input::getTouch(0).rawPosition, Vec2(10, 20));
    InputFeed::touchEnd(7, {18, 24});
    w.step();
    // An ended touch stays in the list for one frame so that its last phase can be read, and is
    // gone the frame after.
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    w.step();
    EXPECT_EQ(Input::touchCount(), 0);
}

// The end waits a frame, as a key release does, and brings its own position (6, 5) with it when it
// applies.
TEST(InputTouches, TapWithinOneFrameBeginsThenEnds) {
    test::TestWorld w;
    InputFeed::touchBegin(0, {5, 5});
    InputFeed::touchEnd(0, {6, 5});
    w.step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
    w.step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::getTouch(0).position, Vec2(6, 5));
    w.step();
    EXPECT_EQ(Input::touchCount(), 0);
}

// Touches are listed in the order they began, not by id. When finger 3 leaves, finger 1 moves from
// index 1 to index 0, so a finger must be followed by its id and not by its index.
TEST(InputTouches, TwoFingersKeepTheirOrderAndIds) {
    test::TestWorld w;
    InputFeed::touchBegin(3, {1, 1});
    InputFeed::touchBegin(1, {2, 2});
    w.step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).fingerId, 3);
    EXPECT_EQ(Input::getTouch(1).fingerId, 1);
    InputFeed::touchCancel(3);
    w.step();
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::getTouch(1).phase, TouchPhase::Stationary);
    w.step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).fingerId, 1);
}

TEST(InputTouches, StrayEventsAndBadIndexAreSafe) {
    test::TestWorld w;
    InputFeed::touchMove(4, {1, 1});
    InputFeed::touchEnd(5, {1, 1});
    w.step();
    // A move or an end for a finger that never came down is dropped without an error, unlike the
    // read with a bad index below.
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(w.errors().empty());
    Touch t = Input::getTouch(2);
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_EQ(w.errors().size(), 1u);
}

// ---- axes -----------------------------------------------------------------------

TEST(InputAxes, KeysDriveHorizontalWithSensitivityAndGravity) {
    test::TestWorld w;
    InputFeed::keyDown(KeyCode::RightArrow);
    w.step();
    // A held key moves the axis by 3 per second, and a step lasts 1/60 s, so one frame gives 0.05.
    // The raw value jumps straight to 1.
    EXPECT_NEAR(Input::getAxis("Horizontal"), 3.f / 60.f, 1e-5f);
    EXPECT_EQ(Input::getAxisRaw("Horizontal"), 1.f);
    w.step(19);
    // 1 + 19 steps of 0.05 just reach the end of the range.
    EXPECT_NEAR(Input::getAxis("Horizontal"), 1.f, 1e-5f);
    InputFeed::keyUp(KeyCode::RightArrow);
    w.step(10);
    // The axis falls back at the same rate after the release: 10 steps take off 0.5.
    EXPECT_NEAR(Input::getAxis("Horizontal"), 0.5f, 1e-4f);
    EXPECT_EQ(Input::getAxisRaw("Horizontal"), 0.f);
    // Snap: the opposite key restarts from 0.
    InputFeed::keyDown(KeyCode::A);
    w.step();
    // Without the snap, the axis would still be on the positive side here, at 0.5 - 0.05 = 0.45.
    EXPECT_NEAR(Input::getAxis("Horizontal"), -3.f / 60.f, 1e-5f);
    // Both directions held: no direction.
    InputFeed::keyDown(KeyCode::D);
    w.step();
    EXPECT_EQ(Input::getAxisRaw("Horizontal"), 0.f);
}

TEST(InputAxes, SmoothingRunsInRealTime) {
    test::TestWorld w;
    // Game time stands still, yet the axis must still rise over 20 frames, for instance to keep a
    // pause menu usable.
    w.rt().setTimeScale(0);
    InputFeed::keyDown(KeyCode::UpArrow);
    w.step(20);
    EXPECT_NEAR(Input::getAxis("Vertical"), 1.f, 1e-5f);
}

TEST(InputAxes, GamepadValuesWithDeadZone) {
    test::TestWorld w;
    struct Case {
        float fed, expected;
    };
    // A value on the edge of the dead zone still reads 0. Beyond it, 0.595 gives (0.595 - 0.19) /
    // 0.81 = 0.5, and a fed 3 is limited to 1. The raw reading has the dead zone too.
    const Case cases[] = {{0.1f, 0}, {-0.19f, 0}, {1.f, 1.f}, {-1.f, -1.f}, {0.595f, 0.5f}, {3.f, 1.f}};
    for (const auto& c : cases) {
        InputFeed::setAxis("Horizontal", c.fed);
        w.step();
        EXPECT_NEAR(Input::getAxis("Horizontal"), c.expected, 1e-5f) << c.fed;
        EXPECT_NEAR(Input::getAxis("Joypad Left-Right"), c.expected, 1e-5f) << c.fed;
        EXPECT_NEAR(Input::getAxisRaw("Horizontal"), c.expected, 1e-5f) << c.fed;
    }
}

TEST(InputAxes, UnknownAxisReadsZeroAndIsReportedOnce) {
    test::TestWorld w;
    EXPECT_EQ(Input::getAxis("Nope"), 0.f);
    EXPECT_EQ(Input::getAxisRaw("Nope"), 0.f);
    w.step();
    EXPECT_EQ(Input::getAxis("Nope"), 0.f);
    // Three reads through both calls, spread over two frames, leave a single error line, so code
    // that polls a misspelt axis does not flood the log.
    ASSERT_EQ(w.errors().size(), 1u);
    EXPECT_NE(w.errors()[0].find("Nope"), std::string::npos);
}

TEST(InputAxes, MouseAxesFollowMovement) {
    test::TestWorld w;
    InputFeed::mouseMove({100, 100});
    w.step();
    EXPECT_EQ(Input::getAxis("Mouse X"), 0.f) << "the first position is no movement";
    InputFeed::mouseMove({130, 90});
    InputFeed::mouseScroll({0, 2});
    w.step();
    // The movement is scaled by 0.1: 30 to the right gives 3, 10 downwards gives -1, and a scroll
    // of 2 gives 0.2.
    EXPECT_NEAR(Input::getAxis("Mouse X"), 3.f, 1e-5f);
    EXPECT_NEAR(Input::getAxis("Mouse Y"), -1.f, 1e-5f);
    EXPECT_NEAR(Input::getAxis("Mouse ScrollWheel"), 0.2f, 1e-5f);
    w.step();
    // Mouse axes give the movement of one frame, so a frame without an event reads 0 again.
    EXPECT_EQ(Input::getAxis("Mouse X"), 0.f);
}

TEST(InputAxes, DefinitionsFromData) {
    test::TestWorld w;
    LogCapture log;
    auto& sys = *InputSystem::current();
    // Only the first entry is sound; it names one key by text and one by code. The others have a
    // gravity that is not a number, an unknown key and no name at all.
    Json doc = Json::parse(R"({"axes": [
        {"name": "Strafe", "positive": ["e", 276], "negative": ["Q"], "gravity": 0, "sensitivity": 0, "invert": true},
        {"name": "Broken", "gravity": "fast"},
        {"name": "Bad keys", "positive": ["no such key"]},
        {"gravity": 1}
    ]})");
    // False means that something was wrong, not that nothing was loaded: Strafe is usable
    // afterwards.
    EXPECT_FALSE(sys.loadDefinitions(doc, "input.json"));
    EXPECT_EQ(log.errors().size(), 3u);
    EXPECT_TRUE(log.contains("axes[1]"));
    EXPECT_TRUE(log.contains("no such key"));
    ASSERT_NE(sys.definition("Strafe"), nullptr);
    EXPECT_EQ(sys.definition("Broken"), nullptr);
    InputFeed::keyDown(KeyCode::E);
    w.step();
    EXPECT_EQ(Input::getAxis("Strafe"), -1.f) << "sensitivity 0 is instant; inverted";
    InputFeed::keyUp(KeyCode::E);
    w.step();
    EXPECT_EQ(Input::getAxis("Strafe"), 0.f);
    EXPECT_FALSE(sys.loadDefinitions(Json::parse("[1, 2]"), "input.json"));
}

// ---- recording ------------------------------------------------------------------

TEST(InputRecording, RecordedEventsReplayToTheSameState) {
    // The tape is declared outside the block so that it outlives the recorded world and can be
    // played into a new one.
    std::vector<std::pair<uint64_t, Json>> tape;
    {
        test::TestWorld w;
        InputFeed::setRecorder([&](uint64_t frame, const InputEvent& e) { tape.emplace_back(frame, e.toJson()); });
        int button = 0;
        InputFeed::keyDown(KeyCode::Z);
        InputFeed::keyUp(KeyCode::Z);
        InputFeed::touchBegin(2, {4, 5});
        InputFeed::setAxis("Joypad Up-Down", 0.7f);
        VirtualInput::pressKey(KeyCode::C, &button);  // not recorded: controls replay from touches
        w.step(2);
    }
    ASSERT_EQ(tape.size(), 4u);
    EXPECT_EQ(tape[0].first, 1u);
    // Events are recorded when they apply, not when they are fed. The release of Z was fed second
    // but applies in frame 2, so it ends up last on the tape.
    EXPECT_EQ(tape[3].first, 2u) << "the deferred release is recorded in the frame it applied";

    test::TestWorld w;
    for (uint64_t frame = 1; frame <= 2; ++frame) {
        for (auto& [f, j] : tape) {
            if (f != frame) continue;
            InputEvent e;
            std::string err;
            ASSERT_TRUE(InputEvent::fromJson(j, e, err)) << err << " " << j.dump();
            // The events of a frame go in before that frame's step, and the new world counts its
            // frames from 1 as the recorded one did.
            InputFeed::push(e);
        }
        w.step();
        if (frame == 1) {
            EXPECT_TRUE(Input::getKeyDown(KeyCode::Z));
        }
    }
    EXPECT_TRUE(Input::getKeyUp(KeyCode::Z));
    // The virtual press of C left nothing on the tape, so a replay from events alone does not hold
    // that key.
    EXPECT_FALSE(Input::getKey(KeyCode::C));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).position, Vec2(4, 5));
    EXPECT_NEAR(Input::getAxis("Joypad Up-Down"), (0.7f - 0.19f) / 0.81f, 1e-5f);

    InputEvent e;
    std::string err;
    // Each of these is refused for a different reason: a code out of range, an unknown type, a
    // position with one number, and a document that is not an object.
    EXPECT_FALSE(InputEvent::fromJson(Json::parse(R"({"t": "KeyDown", "code": 5000})"), e, err));
    EXPECT_FALSE(InputEvent::fromJson(Json::parse(R"({"t": "Jump"})"), e, err));
    EXPECT_FALSE(InputEvent::fromJson(Json::parse(R"({"t": "TouchMove", "finger": 1, "pos": [1]})"), e, err));
    EXPECT_FALSE(InputEvent::fromJson(Json::parse("3"), e, err));
}

// Events pushed as they are (a replay, a backend) with values that are not
// numbers leave the axis where it was.
TEST(InputAxes, PushedAxisValuesThatAreNotNumbersAreIgnored) {
    test::TestWorld w;
    InputFeed::setAxis("Horizontal", 0.5f);
    w.step();
    const float raw = Input::getAxisRaw("Horizontal"), smooth = Input::getAxis("Horizontal");
    ASSERT_GT(raw, 0.f);
    for (float bad : {std::nanf(""), INFINITY, -INFINITY}) {
        InputEvent e;
        e.type = InputEvent::Type::Axis;
        // For an axis event, the code field carries the id of the axis. The event is built by hand
        // and pushed, so it does not pass through InputFeed::setAxis.
        e.code = InputSystem::current()->axisId("Horizontal");
        e.value = bad;
        InputFeed::push(e);
        w.step();
        EXPECT_FLOAT_EQ(Input::getAxisRaw("Horizontal"), raw) << bad;
        // The smoothed value is checked as well, because a single NaN taken into a running value
        // would stay in it for good.
        EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), smooth) << bad;
    }
    EXPECT_FALSE(w.errors().empty());
}

// Pointer events with a position that is not a number change nothing: the
// mouse stays where it was and its axes read 0, no touch begins.
TEST(InputTouches, PositionsThatAreNotNumbersAreIgnored) {
    test::TestWorld w;
    // A first position gives the mouse a known place, which the bad events below must not change.
    InputFeed::mouseMove({10, 20});
    w.step();
    const float nan = std::nanf("");
    for (InputEvent::Type t : {InputEvent::Type::MouseMove, InputEvent::Type::MouseScroll,
                               InputEvent::Type::TouchBegin}) {
        InputEvent e;
        e.type = t;
        // This is the finger id for the touch event. One bad coordinate is enough to refuse an
        // event, even though the other is a proper number.
        e.code = 3;
        e.position = {nan, 5};
        InputFeed::push(e);
        w.step();
        EXPECT_EQ(Input::mousePosition(), Vec3(10, 20, 0)) << static_cast<int>(t);
        EXPECT_EQ(Input::mouseScrollDelta(), Vec2(0, 0)) << static_cast<int>(t);
        EXPECT_EQ(Input::getAxis("Mouse X"), 0.f) << static_cast<int>(t);
        EXPECT_EQ(Input::touchCount(), 0) << static_cast<int>(t);
    }
}
