// The floating tip, the start screen's publisher buttons, the scrolling policy
// text and the touch manager's ray cast.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/input/input.h"
#include "engine/input/input_feed.h"
#include "engine/ui/button.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/text.h"
#include "game/publisher/home_button.h"
#include "game/publisher/my_touch.h"
#include "game/publisher/my_touch_manage.h"
#include "game/publisher/privacy_scroll.h"
#include "game/publisher/tip.h"
#include "publisher_fixture.h"

namespace {

using pubtest::PublisherTest;

// ---- the tip ------------------------------------------------------------------------

const char* const kCanvasScene = R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}]}]})";

// With no canvas to hang the tip on, Show returns null and creates nothing: the object count taken
// before the call must still hold after it. The missing canvas goes to the log as a message and
// does not count as an error.
TEST(TipTest, WithoutACanvasNothingIsShown) {
    test::TestWorld w;
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "Empty"}]})"));
    const size_t before = w.rt().objectCount();
    EXPECT_EQ(game::Tip::Show("你好"), nullptr);
    EXPECT_EQ(w.rt().objectCount(), before);
    EXPECT_TRUE(w.log().contains("no active canvas"));
    EXPECT_TRUE(w.errors().empty());
}

// Follows one tip through its whole life at 60 frames a second: popped by 0.2 s, still until about
// 1.7 s, then rising and shrinking until about 2.2 s. Nothing steps the world between Show and the
// first checks, so those see the tip as it was created, still at scale 0.
TEST(TipTest, PopsUpStaysThenRisesShrinksAndGoes) {
    test::TestWorld w;
    ASSERT_TRUE(w.loadSceneJson(kCanvasScene));
    game::Tip* tip = game::Tip::Show("获得1点属性");
    ASSERT_NE(tip, nullptr);
    // The tip's object goes away during the test. This reference turns false when that happens,
    // which the loop and the checks below rely on; a plain pointer would be left dangling.
    eng::Ref<eng::SceneObject> obj(tip->gameObject());
    EXPECT_EQ(obj->parent(), w.find("Canvas"));
    EXPECT_EQ(obj->transform().localPosition(), eng::Vec3(0, 236, 0));
    eng::SceneObject* label = obj->findChild("Content/Text");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getComponent<eng::Text>()->text(), "获得1点属性");
    EXPECT_FLOAT_EQ(obj->transform().localScale().x, 0.f);

    // The pop: past 1 on the way (the back easing), settled at 1 by 0.2 s.
    float highest = 0;
    // Twelve frames are 0.2 s. The scale is sampled after each one because the overshoot shows
    // only on the way; the value at the end is back at 1.
    for (int i = 0; i < 12; ++i) {
        w.step();
        highest = std::max(highest, obj->transform().localScale().x);
    }
    EXPECT_GT(highest, 1.01f);
    EXPECT_NEAR(obj->transform().localScale().x, 1.f, 1e-3f);
    // Both heights are taken in world space once the pop has settled. The tip's own height serves
    // to show that it stands still and then rises; the height of its Content is what the end of
    // the rise is measured from.
    const float startY = obj->transform().position().y;
    const float contentY = obj->findChild("Content")->transform().position().y;

    // The stay: 1.5 s unchanged.
    w.stepSeconds(1.45f);
    // The time is now 0.2 + 1.45 = 1.65 s, just inside the stay. The assertion stops the test
    // before a tip that went too early is dereferenced.
    ASSERT_TRUE(obj);
    EXPECT_NEAR(obj->transform().localScale().x, 1.f, 1e-3f);
    EXPECT_NEAR(obj->transform().position().y, startY, 1e-3f);

    // The rise and shrink together, then gone, about 2.2 s after it was shown.
    w.stepSeconds(0.3f);
    // At about 1.95 s the tip is midway through its exit, so its scale must lie strictly between 0
    // and 1.
    ASSERT_TRUE(obj);
    EXPECT_GT(obj->transform().position().y, startY);
    EXPECT_LT(obj->transform().localScale().x, 1.f);
    EXPECT_GT(obj->transform().localScale().x, 0.f);
    float lastY = obj->transform().position().y;
    // The height is read before each step, since the step that ends the tip leaves nothing to
    // read. lastY is therefore the height one frame before the end, hence the tolerance of 1
    // below. The limit of 5 s ends the loop if the tip never goes.
    while (obj && w.rt().time() < 5) {
        lastY = obj->transform().position().y;
        w.step();
    }
    EXPECT_FALSE(obj) << "the tip destroys itself";
    EXPECT_NEAR(lastY, contentY + 30, 1.f) << "it rose to 30 above its content";
    EXPECT_NEAR(w.rt().time(), 2.2f, 0.1f);
    EXPECT_TRUE(w.errors().empty());
}

// ---- the publisher buttons -----------------------------------------------------------

class PublisherButtons : public PublisherTest {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs against a
    // half-loaded scene.
    void SetUp() override {
        ASSERT_TRUE(w.loadSceneJson(R"({"objects": [
            {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}],
             "children": [{"name": "Buttons", "template": "Prefab/UIPrefab/PublisherButtons"}]}]})"));
    }
    // Looked up below the template's instance: the scene-wide look-up by name
    // finds active objects only, and the channel answer hides some buttons.
    eng::SceneObject* button(const char* name) {
        eng::SceneObject* canvas = w.find("Canvas");
        return canvas ? canvas->findChild(std::string("Buttons/") + name) : nullptr;
    }
};

// The question about the channel is asked once, by the end of the first frame, and the clicks must
// not ask it again. Each click is checked twice: by its log line and by the call, if there is one,
// that it adds to the bridge.
TEST_F(PublisherButtons, AskForTheChannelOnceAndForwardEachClick) {
    w.step();
    EXPECT_EQ(bridge->count("JudgeChannel"), 1);
    struct Case {
        const char* button;
        const char* logLine;
        const char* javaMethod;  // null: no call reaches the native side
    };
    const Case cases[] = {
        {"PrivacyButton", "隐私政策", "Hide"},
        {"MoreGameButton", "更多精彩", "MoreGame"},
        {"QuitButton", "退出游戏", "QuitGame"},
        {"AddIconButton", "添加桌面图标", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        eng::SceneObject* b = button(c.button);
        ASSERT_NE(b, nullptr);
        // The calls pile up over the cases, so each click is judged by the difference: one more
        // than before, or none where javaMethod is null. The log is cleared instead, so that a
        // line from an earlier button cannot pass for this one's.
        const size_t calls = bridge->calls.size();
        w.log().clear();
        // The click is raised on the button itself, so neither the layout nor a pointer position
        // plays a part.
        b->getComponent<eng::Button>()->onClick.invoke();
        EXPECT_TRUE(w.log().contains(c.logLine));
        if (c.javaMethod) {
            // Fatal, because back() needs a call to look at.
            ASSERT_EQ(bridge->calls.size(), calls + 1);
            EXPECT_EQ(bridge->calls.back().method, c.javaMethod);
            EXPECT_TRUE(bridge->calls.back().args.empty());
        } else {
            EXPECT_EQ(bridge->calls.size(), calls);
        }
    }
    EXPECT_EQ(bridge->count("JudgeChannel"), 1);
    EXPECT_TRUE(w.errors().empty());
}

// The flags say which buttons must be active after the answer. The icon button has no flag because
// it is expected hidden for each of the channels.
struct ChannelCase {
    const char* channel;
    bool privacy, more, quit;
};
// The base fixture is already a GoogleTest test class, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ButtonsByChannel : public PublisherButtons, public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(ButtonsByChannel, TheChannelAnswerShowsItsButtonsAndHidesTheIcon) {
    w.step();
    for (const char* name : {"PrivacyButton", "MoreGameButton", "QuitButton", "AddIconButton"})
        ASSERT_NE(button(name), nullptr) << name;
    // Hands over the answer directly, after the first frame in which the question was asked. The
    // checks follow without another step, so the buttons must have changed within this call.
    ads()->SetPlatform(GetParam().channel);
    EXPECT_EQ(button("PrivacyButton")->activeSelf(), GetParam().privacy);
    EXPECT_EQ(button("MoreGameButton")->activeSelf(), GetParam().more);
    EXPECT_EQ(button("QuitButton")->activeSelf(), GetParam().quit);
    EXPECT_FALSE(button("AddIconButton")->activeSelf());
    EXPECT_TRUE(w.errors().empty());
}
// The channel becomes the suffix of the test's name, so it may hold only letters, digits and
// underscores and must be unique in the list.
INSTANTIATE_TEST_SUITE_P(Channels, ButtonsByChannel,
                         ::testing::Values(ChannelCase{"OPPO", true, true, false}, ChannelCase{"VIVO", true, false, false},
                                           ChannelCase{"HUAWEI", true, false, true},
                                           ChannelCase{"NONE", false, false, false}),
                         [](const auto& i) { return std::string(i.param.channel); });

// ---- the scrolling policy -------------------------------------------------------------

class Scroll : public ::testing::Test {
protected:
    void SetUp() override {
        std::string content;
        // The doubled backslash puts the two characters \n into the JSON, whose parser turns them
        // into a line break; a raw line break is not allowed inside a JSON string. Thirty lines
        // with ten visible leave 30 - 10 = 20 as the last possible first line.
        for (int i = 0; i < 30; ++i) content += (i ? "\\n" : "") + std::string("line ") + std::to_string(i);
        ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
            "children": [{"name": "Policy", "components": [{"type": "RectTransform"}, {"type": "Text"},
              {"type": "PrivacyScroll", "content": ")" + content + R"(", "visibleLines": 10}]}]}]})"));
        s = w.find("Policy")->getComponent<game::PrivacyScroll>();
        w.step();
    }
    std::string shown() const { return w.find("Policy")->getComponent<eng::Text>()->text(); }
    // One frame down and one up. The frame after the release lets the same key count as a new
    // press next time, as the repeated page downs need, and the hold is too short for the 0.08 s
    // repeat.
    void press(eng::KeyCode k) {
        eng::InputFeed::keyDown(k);
        w.step();
        eng::InputFeed::keyUp(k);
        w.step();
    }
    // Positive notches go towards the top, negative ones towards the end, three lines a notch. The
    // second frame has no new scroll, so a notch counted twice would show as six lines.
    void wheel(float notches) {
        eng::InputFeed::mouseScroll({0, notches});
        w.step();
        w.step();
    }
    // Calls the handler directly with only the delta filled in and steps no frame, so the window
    // and its text must be up to date when OnDrag returns. A positive dy moves towards the end.
    void drag(float dy) {
        eng::PointerEventData e;
        e.delta = {0, dy};
        s->OnDrag(e);
    }
    // Mutable so that the const shown() can look objects up in it.
    mutable test::TestWorld w;
    game::PrivacyScroll* s = nullptr;
};

TEST_F(Scroll, ShowsAWindowOfLinesFromTheTop) {
    EXPECT_EQ(s->lineCount(), 30);
    EXPECT_EQ(s->lastFirstLine(), 20);
    EXPECT_EQ(s->firstLine(), 0);
    const std::string text = shown();
    EXPECT_EQ(text.substr(0, 7), "line 0\n");
    // The last visible line has no line break after it, so ten lines hold nine.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9) << "ten lines";
}

TEST_F(Scroll, WheelKeysAndDragMoveTheWindowWithinBothEnds) {
    using K = eng::KeyCode;
    struct Step {
        const char* what;
        std::function<void()> act;
        int first;
    };
    // The steps run in order, each from where the last one stopped. A page is nine lines, one less
    // than the window: 3 to 12, then 21 held to 20, and back from 20 to 11. A line is 24 units of
    // drag: -60 moves two lines, 11 to 9, and keeps -12, which the next -12 completes to a line,
    // 8. The far drags show that the excess past an end is dropped: 8 + 50 stops at 20, and 50
    // back reaches 0, where a kept excess would leave 8.
    const Step steps[] = {
        {"wheel up at the top", [&] { wheel(1); }, 0},
        {"wheel down a notch", [&] { wheel(-1); }, 3},
        {"down arrow", [&] { press(K::DownArrow); }, 4},
        {"up arrow", [&] { press(K::UpArrow); }, 3},
        {"page down", [&] { press(K::PageDown); }, 12},
        {"page down to the end", [&] { press(K::PageDown); }, 20},
        {"page down past the end", [&] { press(K::PageDown); }, 20},
        {"wheel down at the end", [&] { wheel(-1); }, 20},
        {"home", [&] { press(K::Home); }, 0},
        {"end", [&] { press(K::End); }, 20},
        {"page up", [&] { press(K::PageUp); }, 11},
        {"drag down two and a half lines", [&] { drag(-60); }, 9},
        {"the half line kept, another half", [&] { drag(-12); }, 8},
        {"drag up far", [&] { drag(24 * 50); }, 20},
        {"drag down far", [&] { drag(-24 * 50); }, 0},
    };
    for (const auto& st : steps) {
        st.act();
        EXPECT_EQ(s->firstLine(), st.first) << st.what;
        const std::string text = shown();
        EXPECT_EQ(text.substr(0, text.find('\n')), "line " + std::to_string(st.first)) << st.what;
    }
    EXPECT_TRUE(w.errors().empty());
}

TEST_F(Scroll, AHeldArrowRepeatsOnUnscaledTime) {
    w.rt().setTimeScale(0);  // the consent screen can be read while the game is paused
    eng::InputFeed::keyDown(eng::KeyCode::DownArrow);
    w.step();
    EXPECT_EQ(s->firstLine(), 1) << "the press moves one line at once";
    w.stepSeconds(0.5f);
    // One line per 0.08 s held: six more in half a second, give or take a frame.
    EXPECT_GE(s->firstLine(), 6);
    EXPECT_LE(s->firstLine(), 8);
    eng::InputFeed::keyUp(eng::KeyCode::DownArrow);
    w.step();
    const int at = s->firstLine();
    w.stepSeconds(0.5f);
    EXPECT_EQ(s->firstLine(), at) << "released: no more repeats";
}

// Three lines in a window of ten would put the last first line at 3 - 10 = -7. It has to be held
// at 0, both for scrollBy and for the End key, and the text stays whole.
TEST(ScrollShort, ATextShorterThanTheWindowDoesNotMove) {
    test::TestWorld w;
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "P", "components": [{"type": "Text"},
        {"type": "PrivacyScroll", "content": "a\nb\nc", "visibleLines": 10}]}]})"));
    auto* s = w.find("P")->getComponent<game::PrivacyScroll>();
    w.step();
    s->scrollBy(5);
    EXPECT_EQ(s->firstLine(), 0);
    eng::InputFeed::keyDown(eng::KeyCode::End);
    w.step();
    EXPECT_EQ(s->firstLine(), 0);
    EXPECT_EQ(w.find("P")->getComponent<eng::Text>()->text(), "a\nb\nc");
}

// ---- the touch manager's ray cast ------------------------------------------------------

// A camera on the layer UI looking along +Z at a touchable box at the origin;
// another box without MyTouch in front of a second touchable one, to the right.
class TouchCast : public ::testing::Test {
public:
    // `managerFirst` puts the manager (after the camera it looks for at
    // creation) before the touchable objects in the scene, so it is updated first and its delivery is handled in the same
    // frame; after them, the delivery waits for the next frame.
    void load(bool mouse, const char* touchableLayer = "Default", bool decoyCameraFirst = false,
              bool managerFirst = false) {
        std::string decoy = R"({"name": "SceneCamera", "position": [100, 0, -10], "components": [{"type": "Camera"}]},)";
        std::string manager = std::string(R"({"name": "Manager", "components": [{"type": "MyTouchManage", "mouseInput": )") +
                              (mouse ? "true" : "false") + "}]}";
        // The commas travel with the optional parts: the decoy brings its own, and the manager
        // gets one after it or before it depending on its place, so the JSON stays valid in each
        // combination.
        std::string scene = std::string(R"({"objects": [)") + (decoyCameraFirst ? decoy : "") + R"(
            {"name": "UICamera", "layer": "UI", "position": [0, 0, -10], "components": [{"type": "Camera"}]},)" +
                            (managerFirst ? manager + "," : "") + R"(
            {"name": "Box", "layer": ")" + touchableLayer + R"(", "components": [{"type": "BoxCollider", "size": [2, 2, 2]}, {"type": "MyTouch"}]},
            {"name": "Shield", "position": [4, 0, -2], "components": [{"type": "BoxCollider", "size": [2, 2, 0.2]}]},
            {"name": "Behind", "position": [4, 0, 0], "components": [{"type": "BoxCollider", "size": [2, 2, 2]}, {"type": "MyTouch"}]})" +
                            (managerFirst ? "" : "," + manager) + R"(
        ]})";
        ASSERT_TRUE(w.loadSceneJson(scene));
        // Each event appends one letter, so the string records order as well as number: "duc" is
        // one down, one up and one click, in that order. The lambdas hold a pointer to the
        // fixture's string, which outlives this loop.
        for (const char* name : {"Box", "Behind"}) {
            auto* t = w.find(name)->getComponent<game::MyTouch>();
            std::string* log = name == std::string("Box") ? &box : &behind;
            t->onDown.subscribe([log] { *log += 'd'; });
            t->onUp.subscribe([log] { *log += 'u'; });
            t->onClick.subscribe([log] { *log += 'c'; });
        }
        w.step();
    }
    // Screen pixels (1280 × 720) of a world point on the plane z = 0.
    static eng::Vec2 centre() { return {640, 360}; }
    static eng::Vec2 corner() { return {5, 5}; }
    // Aims at the centre of Behind through the camera itself, so the pixel follows the projection.
    // In perspective the ray from x = 0, z = -10 to x = 4, z = 0 crosses z = -2 at x = 4 × 8 / 10
    // = 3.2, within the shield's 3 to 5, so the shield is met first.
    eng::Vec2 behindBox() {
        eng::Camera* cam = w.find("UICamera")->getComponent<eng::Camera>();
        eng::Vec3 p = cam->worldToScreenPoint(eng::Vec3(4, 0, 0));
        return {p.x, p.y};
    }
    // The six extra frames leave room for a delivery that comes a frame late and for the release
    // to be handled before the caller reads the log.
    void tap(eng::Vec2 at) {
        eng::InputFeed::touchBegin(1, at);
        w.step();
        eng::InputFeed::touchEnd(1, at);
        w.step();
        w.step(6);
    }
    test::TestWorld w;
    std::string box, behind;
};

// Only the nearest collider counts: when it has no MyTouch the touch is lost and does not pass on
// to the touchable box behind it.
TEST_F(TouchCast, ATouchReachesTheTouchableObjectItHitsFirst) {
    struct Case {
        const char* what;
        std::function<eng::Vec2(TouchCast&)> at;
        const char* box;
        const char* behind;
    };
    const Case cases[] = {
        {"on the box", [](TouchCast&) { return centre(); }, "duc", ""},
        {"on empty space", [](TouchCast&) { return corner(); }, "", ""},
        {"on a plain collider in front of a touchable one", [](TouchCast& t) { return t.behindBox(); }, "", ""},
    };
    for (const auto& c : cases) {
        // All cases share one fixture, so the letters of the previous case must go before the
        // scene is loaded again.
        SCOPED_TRACE(c.what);
        box.clear();
        behind.clear();
        load(false);
        tap(c.at(*this));
        EXPECT_EQ(box, c.box);
        EXPECT_EQ(behind, c.behind);
        EXPECT_TRUE(w.errors().empty());
    }
}

// The mouse path: a press, a hold past the release time-out, a release, and
// no touches without the button. A delivery is handled in the frame the
// manager casts it when the manager is updated first, else one frame later.
TEST_F(TouchCast, TheMouseStandsInForAFinger) {
    struct Case {
        const char* what;
        eng::Vec2 at;
        bool managerFirst;
        const char* afterPress;  // after the frame of the press
        const char* afterLag;    // one frame later
        const char* end;
    };
    const Case cases[] = {
        {"on the box, the manager updated first", centre(), true, "d", "d", "duc"},
        {"on the box, the manager updated last", centre(), false, "", "d", "duc"},
        {"on empty space", corner(), false, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        box.clear();
        behind.clear();
        load(true, "Default", false, c.managerFirst);
        // The pointer is moved before the button goes down, so that the press already happens at
        // the wanted place.
        eng::InputFeed::mouseMove(c.at);
        eng::InputFeed::mouseButtonDown(0);
        w.step();
        EXPECT_EQ(box, c.afterPress);
        w.step();
        EXPECT_EQ(box, c.afterLag);
        w.step(10);  // held: Moved touches keep it pressed past the time-out
        EXPECT_EQ(box, c.afterLag);
        eng::InputFeed::mouseButtonUp(0);
        // Two frames: one in which the manager can see the button up, one more for the delivery
        // when the manager is updated last.
        w.step(2);
        EXPECT_EQ(box, c.end);
        w.step(10);
        EXPECT_EQ(box, c.end) << "no touches without the button";
        EXPECT_EQ(behind, "");
        EXPECT_TRUE(w.errors().empty());
    }
}

// Only the layer of Box differs from the first case of ATouchReachesTheTouchableObjectItHitsFirst,
// where the same tap gives "duc", so the silence comes from the layer.
TEST_F(TouchCast, ATouchableObjectOnTheIgnoreRaycastLayerIsNotHit) {
    load(false, "Ignore Raycast");
    tap(centre());
    EXPECT_EQ(box, "");
}

// The decoy stands at x = 100, so a ray from the middle of its view passes far from the boxes at 0
// and 4. The letters can appear only if the cast starts from the other camera.
TEST_F(TouchCast, TheCameraOnTheLayerUIIsTakenEvenWhenAnotherComesFirst) {
    load(false, "Default", true);
    tap(centre());
    EXPECT_EQ(box, "duc") << "cast from the UI camera, not the one looking at empty space";
}

TEST(TouchCastSetup, NoCameraOnTheLayerUIIsReported) {
    test::TestWorld w;
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "Cam", "components": [{"type": "Camera"}]},
        {"name": "Manager", "components": [{"type": "MyTouchManage"}]}]})"));
    // Checked before any step: the camera is looked for when the manager is created, so the error
    // is there once the scene has loaded. The assertion is fatal because the next line reads the
    // first entry.
    ASSERT_EQ(w.errors().size(), 1u);
    EXPECT_NE(w.errors()[0].find("no camera on the layer UI"), std::string::npos);
    eng::InputFeed::mouseButtonDown(0);
    w.step();  // and it casts nothing, without failing
    // The count stays at one: the error is not repeated by the frame, nor does the press add
    // another.
    EXPECT_EQ(w.errors().size(), 1u);
}

}  // namespace
