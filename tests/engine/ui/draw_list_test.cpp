// What the renderer is given: draw order, final colours with canvas-group
// opacity, and the faders' view of images, texts and groups.
#include <limits>

#include "engine/core/log.h"
#include "ui_fixture.h"

#include "engine/core/fadable.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

using namespace eng;

namespace {

class DrawList : public uitest::UiTest {
protected:
    // Images made here share one position and size within their parents, so they overlap and draw
    // order is what tells them apart.
    Image* image(const std::string& name, SceneObject* parent) {
        auto* o = box(name, parent, 400, 300, 100, 100)->gameObject();
        return o->addComponent<Image>();
    }
    // The list is asked for afresh on every call and reduced to object names, first drawn first.
    // Tests therefore need distinct names to tell items apart.
    std::vector<std::string> order() {
        std::vector<std::string> out;
        for (const auto& it : UiSystem::get().drawList()) out.push_back(it.graphic->gameObject()->name());
        return out;
    }
};

}  // namespace

// HUD and Pause both have order 0, so their place in the hierarchy decides and HUD comes first.
// Popup, at 50, leaves HUD's run and lands between Pause and Toast at 99, while Inner stays in
// HUD's run right after Bar.
TEST_F(DrawList, CanvasesDrawBySortingOrderThenHierarchy) {
    Canvas* hud = makeCanvas("HUD", 0);
    Canvas* toast = makeCanvas("Toast", 99);
    Canvas* pause = makeCanvas("Pause", 0);
    image("Bar", hud->gameObject());
    image("Message", toast->gameObject());
    Image* bg = image("Background", pause->gameObject());
    image("Resume", bg->gameObject());
    // A nested canvas that overrides the sorting draws in its own place; one that does not draws with its parent.
    auto* popup = SceneObject::create("Popup", hud->gameObject());
    popup->addComponent<Canvas>()->setOverrideSorting(true);
    popup->getComponent<Canvas>()->setSortingOrder(50);
    image("PopupIcon", popup);
    auto* inner = SceneObject::create("Inner", hud->gameObject());
    inner->addComponent<Canvas>();
    image("InnerIcon", inner);
    w.step();
    EXPECT_EQ(order(), (std::vector<std::string>{"Bar", "InnerIcon", "Background", "Resume", "PopupIcon", "Message"}));
    const auto& items = UiSystem::get().drawList();
    EXPECT_EQ(items.back().sortingOrder, 99);
    // The item points at the nested canvas, the one that set its sorting, and not at HUD above it.
    EXPECT_EQ(items[4].canvas, popup->getComponent<Canvas>());

    // Hidden things are not drawn: an inactive object, a disabled image, a disabled canvas.
    bg->gameObject()->setActive(false);
    hud->gameObject()->findChild("Bar")->getComponent<Image>()->setEnabled(false);
    toast->setEnabled(false);
    // Background takes its child Resume with it. No frame is run between the changes and this
    // check, so the list has to reflect them at once.
    EXPECT_EQ(order(), (std::vector<std::string>{"InnerIcon", "PopupIcon"}));
}

// The image's 0.8 is multiplied by both groups: 0.8 * 0.5 * 0.5 = 0.2. Once the inner group
// ignores its parents, the outer factor drops out and 0.8 * 0.5 = 0.4 remains.
TEST_F(DrawList, NestedGroupsMultiplyTheirOpacity) {
    Canvas* c = makeCanvas("Canvas");
    auto* outer = box("Outer", c->gameObject(), 400, 300, 800, 600)->gameObject();
    auto* mid = box("Mid", outer, 400, 300, 800, 600)->gameObject();
    Image* img = image("Icon", mid);
    img->setColor(Color(1, 1, 1, 0.8f));
    outer->addComponent<CanvasGroup>()->setAlpha(0.5f);
    auto* midGroup = mid->addComponent<CanvasGroup>();
    midGroup->setAlpha(0.5f);
    ASSERT_EQ(UiSystem::get().drawList().size(), 1u);
    EXPECT_NEAR(UiSystem::get().drawList()[0].color.a, 0.2f, 1e-5f);
    midGroup->setIgnoreParentGroups(true);
    EXPECT_NEAR(UiSystem::get().drawList()[0].color.a, 0.4f, 1e-5f);
    // A disabled group loses its opacity and its ignore switch together, so the outer group
    // applies again. The result is 0.4 as before, but with the other group's 0.5.
    midGroup->setEnabled(false);
    EXPECT_NEAR(UiSystem::get().drawList()[0].color.a, 0.4f, 1e-5f) << "only the outer group is left";
    // Fully transparent is not drawn at all.
    outer->getComponent<CanvasGroup>()->setAlpha(0);
    EXPECT_TRUE(UiSystem::get().drawList().empty());
    EXPECT_EQ(img->color().a, 0.8f) << "groups never touch the image's own colour";
}

// Images, texts and groups are driven through the same interface. For an image the fade alpha is
// the alpha of its own colour, with red, green and blue left alone.
TEST_F(DrawList, FadersSeeImagesTextsAndGroupsAlike) {
    Canvas* c = makeCanvas("Canvas");
    Image* img = image("Fader", c->gameObject());
    auto* label = box("Label", c->gameObject(), 400, 300, 100, 40)->gameObject()->addComponent<Text>();
    auto* group = c->gameObject()->addComponent<CanvasGroup>();
    Fadable* fadables[] = {img, label, group};
    for (Fadable* f : fadables) {
        f->setFadeAlpha(0.25f);
        EXPECT_FLOAT_EQ(f->fadeAlpha(), 0.25f);
    }
    EXPECT_EQ(img->color(), Color(1, 1, 1, 0.25f));
    group->setFadeAlpha(1.5f);
    EXPECT_FLOAT_EQ(group->alpha(), 1) << "a group's alpha is clamped";
}

// Each alpha is first set to 0.5, which tells a kept value from a reset to 1. The capture starts
// after that call, so an error in it comes from the NaN.
TEST_F(DrawList, AFadeToNotANumberIsReportedAndKeepsTheLastAlpha) {
    Canvas* c = makeCanvas("Canvas");
    Image* img = image("Fader", c->gameObject());
    auto* label = box("Label", c->gameObject(), 400, 300, 100, 40)->gameObject()->addComponent<Text>();
    auto* group = c->gameObject()->addComponent<CanvasGroup>();
    Fadable* fadables[] = {img, label, group};
    for (Fadable* f : fadables) {
        f->setFadeAlpha(0.5f);
        LogCapture log;
        f->setFadeAlpha(std::numeric_limits<float>::quiet_NaN());
        EXPECT_FLOAT_EQ(f->fadeAlpha(), 0.5f);
        EXPECT_TRUE(log.hasErrors());
    }
    LogCapture log;
    // Infinity is refused like NaN and not clamped to 1, unlike the 1.5 in the test above.
    group->setAlpha(std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(group->alpha(), 0.5f);
    EXPECT_TRUE(log.hasErrors());
    ASSERT_EQ(UiSystem::get().drawList().size(), 1u);
    // The image's 0.5 times the group's 0.5 gives 0.25. The label was given no text and adds no
    // item.
    EXPECT_NEAR(UiSystem::get().drawList()[0].color.a, 0.25f, 1e-5f);
}

// Width and height both give a scale of 2 (1600 / 800 and 1200 / 600), so 100 by 50 units become
// 200 by 100 px and the 10 unit margin becomes 20 px.
TEST_F(DrawList, ItemsCarryScreenCornersAndTheCanvasScale) {
    Screen::setSize(1600, 1200);
    Canvas* c = makeCanvas("Canvas");
    auto* scaler = c->gameObject()->addComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {800, 600};
    RectTransform* rt = makeRect("Corner", c->gameObject(), {1, 0}, {1, 0}, {1, 0}, {100, 50}, {-10, 10});
    rt->gameObject()->addComponent<Image>();
    rt->transform().setLocalEulerAngles({0, 0, 90});
    w.step();
    const auto& items = UiSystem::get().drawList();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_FLOAT_EQ(items[0].pixelsPerUnit, 2);
    // Turned a quarter about its pivot (its lower-right corner, 20 px in from the screen's corner).
    const Vec3 pivot(1600 - 20, 20, 0);
    EXPECT_NEAR(items[0].corners[3].x, pivot.x, 1e-3f);
    EXPECT_NEAR(items[0].corners[3].y, pivot.y, 1e-3f);
    EXPECT_NEAR(items[0].corners[0].x, pivot.x, 1e-3f) << "the bottom edge now runs upwards";
    // Corner 0 is the lower left and corner 3 the lower right. The lower left was 200 px left of
    // the pivot, and a quarter turn anticlockwise puts it 200 px below. That is off the screen,
    // and the item is listed all the same.
    EXPECT_NEAR(items[0].corners[0].y, pivot.y - 200, 1e-3f);
}

// The graphic that was there first keeps drawing, and adding the second logs one error with the
// object's path. The text component still exists, so it can take over later.
TEST_F(DrawList, AnObjectDrawsOneGraphic) {
    Canvas* c = makeCanvas("Canvas");
    Image* img = image("Icon", c->gameObject());
    auto* label = img->gameObject()->addComponent<Text>();
    label->setText("x");
    ASSERT_EQ(w.errors().size(), 1u);
    EXPECT_NE(w.errors()[0].find("/Canvas/Icon"), std::string::npos) << w.errors()[0];
    EXPECT_EQ(order(), (std::vector<std::string>{"Icon"}));
    EXPECT_EQ(UiSystem::get().drawList()[0].kind, UiDrawItem::Kind::Image);
    // With the image gone the text takes its place.
    SceneObject::destroy(img);
    // The frame lets the destruction of the image take effect before the list is read again.
    w.step();
    ASSERT_EQ(order(), (std::vector<std::string>{"Icon"}));
    EXPECT_EQ(UiSystem::get().drawList()[0].kind, UiDrawItem::Kind::Text);
}
