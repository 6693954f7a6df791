// The touchable object's events, the released-pointer check, keys faking
// pointer presses, and the rebuild diagnostic.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "game/publisher/button_pointer_handler.h"
#include "game/publisher/my_touch.h"
#include "support/test_world.h"

namespace {

using eng::TouchPhase;

// What MyTouch raised, in order: 'd' down, 'u' up, 'c' click.
class TouchFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "T", "components": [{"type": "MyTouch"}]}]})"));
        t = w.find("T")->getComponent<game::MyTouch>();
        t->onDown.subscribe([this] { events += 'd'; });
        t->onUp.subscribe([this] { events += 'u'; });
        t->onClick.subscribe([this] { events += 'c'; });
    }
    // Only the phase is filled in, and no frame passes here; the caller steps the world.
    void deliver(TouchPhase p) {
        eng::Touch touch;
        touch.phase = p;
        t->deliver(touch);
    }
    test::TestWorld w;
    game::MyTouch* t = nullptr;
    std::string events;
};

struct TouchCase {
    const char* name;
    std::vector<int> phases;  // one per frame; -1: nothing delivered
    std::string events;
};
class MyTouchEvents : public TouchFixture, public ::testing::WithParamInterface<TouchCase> {};

// Each number is cast to TouchPhase: 0 begins a touch, 1 moves it, 3 ends it, 4 cancels it. The
// step runs for -1 as well, because the time-out counts frames without a delivery.
TEST_P(MyTouchEvents, TurnDeliveredTouchesIntoEvents) {
    for (int p : GetParam().phases) {
        if (p >= 0) deliver(static_cast<TouchPhase>(p));
        w.step();
    }
    EXPECT_EQ(events, GetParam().events);
}
// A click needs an end while held, as in 0, 1, 1, 3; letting go by time-out raises 'u' without
// 'c'. In the last case three empty frames follow a touch, one short of the four that let go, and
// the next touch starts the count afresh, so 'd' stays alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, MyTouchEvents,
    ::testing::Values(
        TouchCase{"PressMoveRelease", {0, 1, 1, 3}, "duc"},
        TouchCase{"CancelledIsNoClick", {0, 4}, "du"},
        // Ended while not held presses, and the time-out lets go on the fourth empty frame.
        TouchCase{"TapInOneDeliveredTouch", {3, -1, -1, -1}, "d"},
        TouchCase{"TapInOneDeliveredTouchReleased", {3, -1, -1, -1, -1}, "du"},
        TouchCase{"FingerLiftedOutside", {0, 1, -1, -1, -1, -1, -1}, "du"},
        TouchCase{"SlidingOnPresses", {1, 1, 3}, "duc"},
        TouchCase{"TouchesKeepItHeld", {0, -1, -1, -1, 1, -1, -1, -1, 1}, "d"}),
    [](const auto& i) { return std::string(i.param.name); });

// An id missing from the current touches counts as released, whether its touch has gone or never
// existed. Having no pointer data is different: IsUp is then false, both at first and after
// ClearData.
TEST(ButtonPointer, IsUpFollowsTheCurrentTouches) {
    test::TestWorld w;
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": []})"));
    game::ButtonPointerHandler h;
    EXPECT_FALSE(h.IsUp()) << "no pointer data";
    eng::PointerEventData d;
    d.pointerId = 3;
    h.SetData(d);
    // Fed input reaches the current touches with the next step, so a step has to come between
    // feeding and asking.
    eng::InputFeed::touchBegin(3, {10, 10});
    w.step();
    EXPECT_FALSE(h.IsUp());
    eng::InputFeed::touchEnd(3, {10, 10});
    w.step();
    bool endedOrGone = h.IsUp();
    EXPECT_TRUE(endedOrGone);
    w.step();
    EXPECT_TRUE(h.IsUp()) << "a pointer no longer among the touches";
    d.pointerId = 7;
    h.SetData(d);
    EXPECT_TRUE(h.IsUp()) << "a pointer that never was";
    h.ClearData();
    EXPECT_FALSE(h.IsUp());
}

// Counts the pointer presses a key fakes.
class PointerCounter : public eng::Component, public eng::IPointerDownHandler, public eng::IPointerUpHandler {
    COMPONENT(PointerCounter)
public:
    int downs = 0, ups = 0;
    void OnPointerDown(eng::PointerEventData&) override { ++downs; }
    void OnPointerUp(eng::PointerEventData&) override { ++ups; }
    // Called in each frame with the component itself as target; Key has to turn the held state
    // into single calls of the two handlers above.
    void Update() override { game::ButtonPointerHandler::Key(this, key); }
    eng::KeyCode key = eng::KeyCode::J;
};
// No field is described here, so the scene JSON does not set `key`; the test assigns it after
// loading.
void PointerCounter::describe(eng::ClassInfo<PointerCounter>&) {}
REGISTER_COMPONENT(PointerCounter)

struct KeyCase {
    const char* name;
    eng::KeyCode key;
    int downs, ups;
};
class KeyPresses : public ::testing::TestWithParam<KeyCase> {};
// J is fed in all three cases, and what varies is the key the component asks about. K sees no
// press, and None matches no key at all.
TEST_P(KeyPresses, AHeldKeySendsOneDownAndOneUp) {
    test::TestWorld w;
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "B", "components": [{"type": "PointerCounter"}]}]})"));
    auto* c = w.find("B")->getComponent<PointerCounter>();
    c->key = GetParam().key;
    eng::InputFeed::keyDown(eng::KeyCode::J);
    // Held for ten frames, so that a press sent per frame would count 10 instead of 1. The five
    // frames after the release do the same for the up call.
    w.step(10);
    eng::InputFeed::keyUp(eng::KeyCode::J);
    w.step(5);
    EXPECT_EQ(c->downs, GetParam().downs);
    EXPECT_EQ(c->ups, GetParam().ups);
}
INSTANTIATE_TEST_SUITE_P(Keys, KeyPresses,
                         ::testing::Values(KeyCase{"TheKey", eng::KeyCode::J, 1, 1},
                                           KeyCase{"AnotherKey", eng::KeyCode::K, 0, 0},
                                           KeyCase{"NoKey", eng::KeyCode::None, 0, 0}),
                         [](const auto& i) { return std::string(i.param.name); });

// Diag is a root of its own with no reference to Screen or Score in the scene data, so both names
// in the message have to come from the rebuild itself.
TEST(RebuildDiagnostic, NamesTheElementAndItsCanvas) {
    test::TestWorld w;
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [
        {"name": "Screen", "components": [{"type": "Canvas", "renderMode": "ScreenSpaceOverlay"}],
         "children": [{"name": "Score", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "0"}]}]},
        {"name": "Diag", "components": [{"type": "NewBehaviourScript"}]}]})"));
    // Lets the new scene settle before the log is cleared, so that the message checked below
    // belongs to the text change.
    w.step(2);
    w.log().clear();
    w.find("Score")->getComponent<eng::Text>()->setText("12");
    w.step();
    EXPECT_TRUE(w.log().contains("Score引起Screen网格重建"));
    w.log().clear();
    w.step();
    EXPECT_FALSE(w.log().contains("网格重建")) << "nothing queued, nothing logged";
}

}  // namespace
