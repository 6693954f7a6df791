// Buttons and sliders: click bindings by operation name, listeners, the
// interactable switch, colour tint, slider values and dragging.
#include "ui_fixture.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "event_probes.h"

using namespace eng;
using uitest::journal;
using Journal = std::vector<std::string>;

namespace {

class Controls : public uitest::UiTest {
protected:
    // The journal is one list for the whole process, so entries left by an earlier test would show
    // up in the exact comparisons below.
    void SetUp() override { journal().clear(); }

    // Press and release happen at the same point with no move between them, so nothing can turn
    // into a drag. The frame is run last, so callers can check results straight after the call.
    void tap(Vec2 at) {
        EventSystem::get().pointerDown(0, at);
        EventSystem::get().pointerUp(0, at);
        w.step();
    }

    // The first call creates the canvas, so a test needs no setup of its own. The position is the
    // button's centre: at (200, 200) it covers x 150 to 250 and y 180 to 220. The image gives the
    // button something to be hit on, and also becomes its target graphic.
    Button* makeButton(const std::string& name, Vec2 at) {
        if (!canvas) canvas = makeCanvas("Canvas");
        RectTransform* rt = box(name, canvas->gameObject(), at.x, at.y, 100, 40);
        rt->gameObject()->addComponent<Image>();
        return rt->gameObject()->addComponent<Button>();
    }

    Canvas* canvas = nullptr;
};

// The targets come in two forms: "@/UI:BindingTarget" names a component on the object, while
// "@/UI" names just the object and still reaches the component's operation. The missing operation
// stands third on purpose, with a working binding after it.
const char* kMenuScene = R"({"objects": [
    {"name": "UI", "components": [{"type": "BindingTarget"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Help", "components": [{"type": "RectTransform"}]},
        {"name": "Pause", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [100, 100],
             "sizeDelta": [100, 40]},
            {"type": "Image"},
            {"type": "Button", "onClick": [
                {"target": "@/UI:BindingTarget", "operation": "ShowMenu2", "argument": "Pause"},
                {"target": "@/UI", "operation": "Privatcy"},
                {"target": "@/UI:BindingTarget", "operation": "NoSuchOperation"},
                {"target": "@/Canvas/Help", "operation": "SetActive", "argument": false}
            ]}
        ]}
    ]}
]})";

}  // namespace

TEST_F(Controls, AClickCallsTheBoundOperationsByNameThenTheListeners) {
    ASSERT_TRUE(w.loadSceneJson(kMenuScene));
    auto* button = w.find("/Canvas/Pause")->getComponent<Button>();
    // The listener is added after the load, and the journal below shows it running after the
    // bindings that came from the scene.
    button->onClick += [] { journal().push_back("listener"); };
    tap({100, 100});
    EXPECT_EQ(journal(), (Journal{"UI:ShowMenu2 Pause", "UI:Privatcy", "listener"}));
    SceneObject* help = w.find("/Canvas")->findChild("Help");
    ASSERT_NE(help, nullptr);
    // Help's binding follows the missing operation in the list, so its going inactive proves that
    // a failed binding does not stop the ones after it.
    EXPECT_FALSE(help->activeSelf());
    // The binding to a missing operation is reported, naming the button, and skipped.
    ASSERT_EQ(w.errors().size(), 1u);
    EXPECT_NE(w.errors()[0].find("/Canvas/Pause"), std::string::npos) << w.errors()[0];
    EXPECT_NE(w.errors()[0].find("NoSuchOperation"), std::string::npos) << w.errors()[0];
}

// Each case spoils one thing: no operation, no target, an argument that is an array, and a key
// that is not known. The message has to name both the onClick list and the field at fault, so that
// a scene's author can find the place.
TEST_F(Controls, BrokenBindingsFailTheLoadWithTheirField) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"target": "@/UI"})", "operation"},
        {R"({"operation": "Privatcy"})", "target"},
        {R"({"target": "@/UI", "operation": "ShowMenu2", "argument": [1, 2]})", "argument"},
        {R"({"target": "@/UI", "operation": "Privatcy", "when": "later"})", "when"},
    };
    for (auto [binding, field] : cases) {
        // The binding is spliced into the onClick array, and the tail closes that array, the
        // Button, object B, the Canvas and the scene, in that order. A change to the nesting here
        // needs the same change in the tail, or the load fails for bad JSON and not for the
        // binding.
        std::string scene = std::string(R"({"objects": [{"name": "UI"}, {"name": "Canvas", "components": [{"type": "Canvas"}],
            "children": [{"name": "B", "components": [{"type": "Button", "onClick": [)") + binding + "]}]}]}]}";
        std::string err = w.loadSceneError(scene);
        EXPECT_NE(err.find("onClick"), std::string::npos) << binding << ": " << err;
        EXPECT_NE(err.find(field), std::string::npos) << binding << ": " << err;
    }
}

// The four taps count as yes, no, no, yes. The third has the button's own switch on again but a
// group on the parent switched off, so both have to allow interaction for a click to arrive.
TEST_F(Controls, AButtonThatCannotInteractDoesNotClick) {
    Button* b = makeButton("B", {200, 200});
    int clicks = 0;
    b->onClick += [&] { ++clicks; };
    tap({200, 200});
    b->setInteractable(false);
    tap({200, 200});
    b->setInteractable(true);
    auto* group = b->gameObject()->parent()->addComponent<CanvasGroup>();
    group->setInteractable(false);
    tap({200, 200});
    group->setInteractable(true);
    tap({200, 200});
    EXPECT_EQ(clicks, 2);
}

// The pointer id is -1, the mouse, because the tint has to show hovering before any press. The
// three colours differ in their red value, so reading that one channel tells which state the tint
// has reached or is moving between.
TEST_F(Controls, TheTintFollowsHoverPressAndTheInteractableSwitch) {
    Button* b = makeButton("B", {200, 200});
    Graphic* g = b->targetGraphic();
    ASSERT_NE(g, nullptr) << "the button's own image is its target";
    b->colors.highlightedColor = Color(0.9f, 0.9f, 0.9f, 1);
    b->colors.pressedColor = Color(0.5f, 0.5f, 0.5f, 1);
    b->colors.disabledColor = Color(0.2f, 0.2f, 0.2f, 0.5f);
    auto settle = [&] { w.stepSeconds(0.2f); };  // past the 0.1 s cross-fade

    EventSystem::get().pointerMove(-1, {200, 200});
    settle();
    EXPECT_EQ(b->currentSelectionState(), SelectionState::Highlighted);
    EXPECT_NEAR(g->tint().r, 0.9f, 1e-4f);
    EventSystem::get().pointerDown(-1, {200, 200});
    // Two short frames leave the fade under way, so the red value must lie strictly between 0.9
    // and 0.5. A tint that jumped would fail one of the two bounds.
    w.step(2);  // the fade starts in the frame of the press
    EXPECT_LT(g->tint().r, 0.9f) << "fading towards the pressed colour";
    EXPECT_GT(g->tint().r, 0.5f);
    settle();
    EXPECT_NEAR(g->tint().r, 0.5f, 1e-4f);
    EventSystem::get().pointerUp(-1, {200, 200});
    // The pointer is released but stays over the button, so the disabled state has to win over the
    // highlighted one.
    b->setInteractable(false);
    settle();
    EXPECT_EQ(b->currentSelectionState(), SelectionState::Disabled);
    EXPECT_NEAR(g->tint().a, 0.5f, 1e-4f);
    // The drawn colour is the image's colour times the tint.
    g->setColor(Color(1, 0, 0, 1));
    // Red is 1 * 0.2 = 0.2 and green is 0 * 0.2 = 0. The tint is kept apart from the image's own
    // colour, so setting the colour does not disturb a state's tint.
    EXPECT_NEAR(g->drawColor().r, 0.2f, 1e-4f);
    EXPECT_NEAR(g->drawColor().g, 0, 1e-4f);
    // The tint fades on unscaled time, so it moves while the game is paused.
    w.rt().setTimeScale(0);
    b->setInteractable(true);
    settle();
    EXPECT_NEAR(g->tint().r, 0.9f, 1e-4f) << "back to highlighted: the mouse is still over it";
}

// No image or pointer is needed, since the values are set directly. The range starts as 0 to 1 and
// is widened to 10 later on.
TEST_F(Controls, SliderValuesAreClampedAndChangesAnnounced) {
    canvas = makeCanvas("Canvas");
    auto* s = box("S", canvas->gameObject(), 400, 300, 200, 20)->gameObject()->addComponent<Slider>();
    std::vector<float> heard;
    s->onValueChanged += [&](float v) { heard.push_back(v); };
    struct Case {
        float set;
        float want;
    };
    // Of the five calls three are announced: the second 0.5 changes nothing, 2 becomes 1, -1
    // becomes 0, and NAN finds the value at 0 and leaves it there without a call.
    const Case cases[] = {{0.5f, 0.5f}, {0.5f, 0.5f}, {2, 1}, {-1, 0}, {NAN, 0}};
    for (const auto& c : cases) {
        s->setValue(c.set);
        EXPECT_FLOAT_EQ(s->value(), c.want) << c.set;
    }
    EXPECT_EQ(heard, (std::vector<float>{0.5f, 1, 0})) << "only real changes are announced";
    s->setValueWithoutNotify(0.7f);
    EXPECT_EQ(heard.size(), 3u);
    // Changing the range or the rounding may alter the value by itself, so the list of heard
    // values is not checked past this point. With whole numbers 3.4 becomes 3, and 3 in a range of
    // 0 to 10 is 0.3.
    s->setMaxValue(10);
    s->setWholeNumbers(true);
    s->setValue(3.4f);
    EXPECT_FLOAT_EQ(s->value(), 3);
    EXPECT_FLOAT_EQ(s->normalizedValue(), 0.3f);
}

// The slider spans x 300 to 500. At 0.25 the fill is 0.25 * 200 = 50 px wide, and the handle's
// centre is at 300 + 50 = 350. The handle is 10 px wide, hence the 5 added to its left edge.
TEST_F(Controls, TheFillAndHandleShowTheValue) {
    canvas = makeCanvas("Canvas");
    RectTransform* area = box("Slider", canvas->gameObject(), 400, 300, 200, 20);
    auto* s = area->gameObject()->addComponent<Slider>();
    RectTransform* fill = makeRect("Fill", area->gameObject(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0});
    RectTransform* handle = makeRect("Handle", area->gameObject(), {0, 0}, {0, 1}, {.5f, .5f}, {10, 0});
    s->setFillRect(fill);
    s->setHandleRect(handle);
    s->setValue(0.25f);
    EXPECT_EQ(fill->anchorMax(), Vec2(0.25f, 1));
    EXPECT_NEAR(screenRect(*fill).width, 50, 1e-3f);
    EXPECT_NEAR(screenRect(*handle).x + 5, 350, 1e-3f) << "the handle sits at a quarter";
    s->setDirection(SliderDirection::RightToLeft);
    // From right to left the fill keeps its right end and starts at 1 - 0.25 = 0.75.
    EXPECT_EQ(fill->anchorMin(), Vec2(0.75f, 0));
    // A filled image shows the value through its fill amount instead.
    auto* img = fill->gameObject()->addComponent<Image>();
    img->setType(ImageType::Filled);
    s->setDirection(SliderDirection::LeftToRight);
    s->setValue(0.6f);
    EXPECT_FLOAT_EQ(img->fillAmount(), 0.6f);
    // The anchors go back to the full area once the image does the cutting. If they stayed at 0.6
    // as well, the value would be applied twice and the fill would show 0.36.
    EXPECT_EQ(fill->anchorMax(), Vec2(1, 1));
}

// A NaN or infinite end would spoil the fraction (value - min) / (max - min) and, through it, the
// fill's anchors. The value is therefore set to 0.25 first, to show that fraction and fill survive
// the refused call.
TEST_F(Controls, ARangeEndThatIsNotANumberIsReportedAndTheRangeKept) {
    canvas = makeCanvas("Canvas");
    RectTransform* area = box("Slider", canvas->gameObject(), 400, 300, 200, 20);
    auto* s = area->gameObject()->addComponent<Slider>();
    RectTransform* fill = makeRect("Fill", area->gameObject(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0});
    s->setFillRect(fill);
    s->setValue(0.25f);
    for (bool setMin : {true, false}) {
        // A new capture for each pass means the error from the minimum cannot satisfy the check
        // for the maximum.
        LogCapture log;
        if (setMin) s->setMinValue(NAN);
        else s->setMaxValue(INFINITY);
        EXPECT_TRUE(log.hasErrors()) << setMin;
        EXPECT_FLOAT_EQ(s->minValue(), 0) << setMin;
        EXPECT_FLOAT_EQ(s->maxValue(), 1) << setMin;
        EXPECT_FLOAT_EQ(s->normalizedValue(), 0.25f) << setMin;
        EXPECT_EQ(fill->anchorMax(), Vec2(0.25f, 1)) << setMin;
    }
}

// The slider and its fill area both span x 300 to 500, so a pointer position turns into (x - 300)
// / 200. That gives 0.25 at 350 and 0.76 at 452, whatever the height, and 900 lies past the end
// and is held at 1.
TEST_F(Controls, PressingAndDraggingMoveTheSlider) {
    canvas = makeCanvas("Canvas");
    RectTransform* root = box("Slider", canvas->gameObject(), 400, 300, 200, 20);
    root->gameObject()->addComponent<Image>();  // the raycast target
    auto* s = root->gameObject()->addComponent<Slider>();
    RectTransform* fillArea = makeRect("Fill Area", root->gameObject(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0});
    s->setFillRect(makeRect("Fill", fillArea->gameObject(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}));
    auto& es = EventSystem::get();
    es.pointerDown(0, {350, 300});
    w.step();
    EXPECT_NEAR(s->value(), 0.25f, 1e-4f) << "a press jumps to the pointer";
    es.pointerMove(0, {452, 305});  // a small move drags at once: sliders skip the threshold
    w.step();
    EXPECT_NEAR(s->value(), 0.76f, 1e-4f);
    es.pointerMove(0, {900, 300});
    w.step();
    EXPECT_FLOAT_EQ(s->value(), 1);
    es.pointerUp(0, {900, 300});
    s->setInteractable(false);
    // The point (310, 300) is inside the slider and would give 0.05, so a value still at 1 means
    // the press was ignored.
    es.pointerDown(0, {310, 300});
    w.step();
    EXPECT_FLOAT_EQ(s->value(), 1) << "not while it cannot interact";
}

// The first binding is called without a value, the second is marked dynamic and receives the new
// one. They run in the order they are listed.
TEST_F(Controls, SliderBindingsGetTheNewValueWhenAskedFor) {
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [
        {"name": "Interlude", "components": [{"type": "BindingTarget"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Progress", "components": [{"type": "Slider", "value": 0.1, "onValueChanged": [
                {"target": "@/Interlude:BindingTarget", "operation": "CheckValue"},
                {"target": "@/Interlude:BindingTarget", "operation": "Value", "dynamic": true}]}]}]}]})"));
    auto* s = w.find("/Canvas/Progress")->getComponent<Slider>();
    EXPECT_FLOAT_EQ(s->value(), 0.1f);
    s->setValue(0.2f + 0.1f);
    // Nothing was journalled for the 0.1 read from the scene, so loading a value does not fire the
    // bindings. std::to_string prints six decimals, so a difference in the last bits of 0.2f +
    // 0.1f does not matter.
    EXPECT_EQ(journal(), (Journal{"Interlude:CheckValue", "Interlude:Value " + std::to_string(0.3f)}));
}
