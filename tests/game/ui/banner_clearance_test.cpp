// A rectangle keeps clear of the strip the native side covers at the bottom
// of the screen (the advertisement banner), and goes back when it is free.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/platform/native_bridge.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/banner_clearance.h"
#include "support/test_world.h"

namespace {

using game::BannerClearance;
using game::BannerClearMode;

// The outline of a rectangle; on an overlay canvas these are screen pixels counted from the bottom
// left.
struct Edges {
    float bottom, top, left, right;
};

// Corner 0 is the bottom left, 1 the top left and 2 the top right, so three of the four give all
// edges. This holds for rectangles that are not rotated.
Edges edges(eng::SceneObject* o) {
    std::array<eng::Vec3, 4> c{};
    eng::RectTransform::on(o)->getWorldCorners(c);
    return {c[0].y, c[1].y, c[0].x, c[2].x};
}

class Clearance : public ::testing::Test {
protected:
    test::TestWorld w;
    eng::SceneObject* canvas = nullptr;

    // The covered height is static state of the bridge. It is cleared before and after each test,
    // so that no strip is carried from one to the next.
    void SetUp() override { eng::NativeBridge::setCoveredBottom(0); }
    void TearDown() override { eng::NativeBridge::setCoveredBottom(0); }

    // A canvas scaled as the game's are (1280 x 720, halfway between width and height).
    void makeCanvas(int screenW, int screenH) {
        // The size comes first and a frame is stepped last, so the canvas has its scale before a
        // test measures anything. Both test sizes are 16:9 like the reference, so width and height
        // agree on the scale: 1 at 1280 x 720, 0.5 at 640 x 360.
        eng::Screen::setSize(screenW, screenH);
        ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "UI", "components": [
            {"type": "Canvas", "renderMode": "ScreenSpaceOverlay"},
            {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1280, 720],
             "screenMatchMode": "MatchWidthOrHeight", "matchWidthOrHeight": 0.5}]}]})"));
        canvas = w.find("UI");
        w.step();
    }
    // Size and position are in canvas units, with the position taken from the anchors to the
    // pivot. The tests later expect exactly this position back.
    eng::SceneObject* box(const std::string& name, eng::SceneObject* parent, eng::Vec2 amin, eng::Vec2 amax,
                          eng::Vec2 pivot, eng::Vec2 size, eng::Vec2 pos) {
        auto* o = eng::SceneObject::create(name, parent);
        auto* r = o->addComponent<eng::RectTransform>();
        r->setAnchors(amin, amax);
        r->setPivot(pivot);
        r->setSizeDelta(size);
        r->setAnchoredPosition(pos);
        return o;
    }
};

// One placement with its expected result. A rectangle's lower limit in pixels is covered + (margin
// + above) * canvas scale. BarLifted rests at 18 and goes to 90 + 8 = 98, its top to 98 + 58 =
// 156. HalfScreenLifted has its limit at 90 + 8 * 0.5 = 94.
struct Case {
    const char* name;
    int screenW, screenH;
    BannerClearMode mode;
    eng::Vec2 amin, amax, pivot, size, pos;
    // Canvas units to keep free on top of the margin. PanelFitted has 74: the limit is 90 + 8 + 74
    // = 172, the top stays at 360 + 12 + 245 = 617, and the 445 left of 490 give the scale.
    float above;
    // The strip's height does not shrink with the canvas scale, unlike margin and above. In
    // FitStopsAtItsSmallestScale 500 pixels put the limit at 508; keeping the top at 560 would
    // leave 52 of 400, so the scale stops at 0.5 and the panel ends up at 508 to 708.
    int covered;  // screen pixels
    // Expected edges in screen pixels, and the scale.
    float bottom, top, scale;
};

// margin 8 canvas units throughout; at 1280 x 720 a unit is a pixel, at 640 x 360 half of one.
const Case cases[] = {
    // The level's progress bar: anchored bottom centre, 18 above the edge.
    {"BarLifted", 1280, 720, BannerClearMode::Lift, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {380, 58}, {0, 18}, 0, 90,
     98, 156, 1},
    {"BarWithNothingCovered", 1280, 720, BannerClearMode::Lift, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {380, 58}, {0, 18}, 0,
     0, 18, 76, 1},
    {"AlreadyClearStays", 1280, 720, BannerClearMode::Lift, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 60},
     {0, -100}, 0, 90, 230, 290, 1},
    {"JustClearStays", 1280, 720, BannerClearMode::Lift, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {200, 60}, {0, 98}, 0, 90,
     98, 158, 1},
    // A centred pivot, on a half-size screen: 90 pixels are 180 units.
    {"HalfScreenLifted", 640, 360, BannerClearMode::Lift, {0, 0}, {0, 0}, {0.5f, 0.5f}, {150, 50}, {105, 55}, 0, 90,
     94, 119, 1},
    // The on-screen controls' layer, stretched over the whole screen.
    {"StretchedLayerLifted", 1280, 720, BannerClearMode::Lift, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, 0, 90,
     98, 818, 1},
    // A panel of cards over a lifted row of buttons: it keeps its top and
    // shrinks to leave 74 units free beneath it.
    {"PanelFitted", 1280, 720, BannerClearMode::Fit, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {1100, 490}, {0, 12},
     74, 90, 172, 617, 445.f / 490},
    {"PanelFittedPivotTop", 1280, 720, BannerClearMode::Fit, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {600, 560}, {0, -100},
     0, 90, 98, 620, 522.f / 560},
    {"PanelFittedPivotBottom", 1280, 720, BannerClearMode::Fit, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {600, 500}, {0, 40},
     0, 90, 98, 540, 442.f / 500},
    {"HalfScreenPanelFitted", 640, 360, BannerClearMode::Fit, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {1100, 490},
     {0, 12}, 74, 90, 131, 308.5f, 177.5f / 245},
    // At its smallest scale a fitted panel is still moved up the rest of the way.
    {"FitStopsAtItsSmallestScale", 1280, 720, BannerClearMode::Fit, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
     {400, 400}, {0, 0}, 0, 500, 508, 708, 0.5f},
    {"FitAlreadyClearStays", 1280, 720, BannerClearMode::Fit, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400},
     {0, 0}, 0, 90, 160, 560, 1},
};

class ClearanceCases : public Clearance, public ::testing::WithParamInterface<Case> {};

// Measures the part at rest, then with the strip covered for two frames, then with the strip gone
// again.
TEST_P(ClearanceCases, TheRectangleClearsTheStripAndGoesBackWhenItIsFree) {
    const Case& c = GetParam();
    makeCanvas(c.screenW, c.screenH);
    eng::SceneObject* o = box("Part", canvas, c.amin, c.amax, c.pivot, c.size, c.pos);
    auto* bc = o->addComponent<BannerClearance>();
    bc->mode = c.mode;
    bc->above = c.above;
    // Taken while nothing is covered, so this is the undisturbed place.
    const Edges rest = edges(o);

    eng::NativeBridge::setCoveredBottom(c.covered);
    w.step();
    const Edges placed = edges(o);
    EXPECT_NEAR(placed.bottom, c.bottom, 0.05f);
    EXPECT_NEAR(placed.top, c.top, 0.05f);
    EXPECT_NEAR(bc->scale(), c.scale, 1e-4f);
    // Each row has a pivot x of 0.5, so shrinking around the pivot leaves the middle where it was.
    EXPECT_NEAR((placed.left + placed.right) / 2, (rest.left + rest.right) / 2, 0.05f) << "it stays centred";
    if (c.covered > 0) {
        EXPECT_GE(placed.bottom, c.covered - 0.01f) << "nothing of it is under the strip";
    }
    // The placement has to be worked out from the resting place. Worked out from the already moved
    // rectangle, it could creep or shrink further with each frame.
    w.step();
    EXPECT_NEAR(edges(o).bottom, placed.bottom, 1e-3f) << "a second frame places it the same";

    eng::NativeBridge::setCoveredBottom(0);
    w.step();
    EXPECT_EQ(eng::RectTransform::on(o)->anchoredPosition(), c.pos) << "back where it was";
    // box leaves the scale at 1, so a fitted part must return to 1 as well.
    EXPECT_EQ(o->transform().localScale(), eng::Vec3(1, 1, 1));
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Parts, ClearanceCases, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// A position written from outside replaces the remembered resting place, while the component's own
// lift must not be mistaken for one. From 50 the panel is lifted by 48 to 98; at 300 it needs no
// lift at all.
TEST_F(Clearance, AMoveByOthersWhileLiftedIsTheNewRestingPlace) {
    makeCanvas(1280, 720);
    eng::SceneObject* o = box("Panel", canvas, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {300, 100}, {0, 20});
    o->addComponent<BannerClearance>();
    eng::NativeBridge::setCoveredBottom(90);
    w.step();
    EXPECT_NEAR(edges(o).bottom, 98, 0.05f);
    // A tween slides it (writing its own positions).
    eng::RectTransform::on(o)->setAnchoredPosition({0, 50});
    w.step();
    EXPECT_NEAR(edges(o).bottom, 98, 0.05f) << "still clear";
    eng::RectTransform::on(o)->setAnchoredPosition({0, 300});
    w.step();
    EXPECT_NEAR(edges(o).bottom, 300, 0.05f) << "clear by itself there";
    // Low enough to be lifted again, so that the last step has a lift to undo and must end at 10,
    // not at the 20 it started from.
    eng::RectTransform::on(o)->setAnchoredPosition({0, 10});
    w.step();
    eng::NativeBridge::setCoveredBottom(0);
    w.step();
    EXPECT_EQ(eng::RectTransform::on(o)->anchoredPosition(), eng::Vec2(0, 10)) << "back to the last place it was put";
}

// The fit works on the height as drawn: from 98 to the kept top of 690 leaves 592 of 660, a factor
// of about 0.9 on top of the panel's own scale. When the strip goes, that own scale comes back
// rather than 1.
TEST_F(Clearance, AFittedPanelKeepsItsOwnScale) {
    makeCanvas(1280, 720);
    eng::SceneObject* o = box("Panel", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 600}, {0, 0});
    o->transform().setLocalScale({1.2f, 1.1f, 1});  // drawn 660 high: 30 .. 690
    o->addComponent<BannerClearance>()->mode = BannerClearMode::Fit;
    eng::NativeBridge::setCoveredBottom(90);
    w.step();
    const Edges e = edges(o);
    EXPECT_NEAR(e.top, 690, 0.05f);
    EXPECT_NEAR(e.bottom, 98, 0.05f);
    eng::NativeBridge::setCoveredBottom(0);
    w.step();
    EXPECT_EQ(o->transform().localScale(), eng::Vec3(1.2f, 1.1f, 1));
    EXPECT_EQ(eng::RectTransform::on(o)->anchoredPosition(), eng::Vec2(0, 0));
}

// The low box rests at 10 to 110. The layer, with no margin, rises by 90 and carries the box to
// 100, above its own limit of 90 + 8 = 98. Adding its full lift as well would raise it twice.
TEST_F(Clearance, InsideALiftedParentOnlyWhatIsMissingIsAdded) {
    makeCanvas(1280, 720);
    eng::SceneObject* layer = box("Layer", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    eng::SceneObject* low = box("Low", layer, {0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 100}, {200, 60});
    layer->addComponent<BannerClearance>()->margin = 0;
    auto* inner = low->addComponent<BannerClearance>();
    eng::NativeBridge::setCoveredBottom(90);
    // The second frame lets the inner component see the layer already lifted, whichever of the two
    // runs first.
    w.step(2);
    EXPECT_NEAR(edges(layer).bottom, 90, 0.05f);
    EXPECT_NEAR(edges(low).bottom, 100, 0.05f) << "the layer's lift already clears it (10 above it)";
    EXPECT_NEAR(inner->lift(), 0, 0.05f);
}

// The strip is measured in screen pixels, which say nothing about the height of a canvas placed in
// the world. The label's -5 would be far below the limit if it were read as pixels.
TEST_F(Clearance, UnderAWorldSpaceCanvasNothingMoves) {
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "Sign", "components": [
        {"type": "Canvas", "renderMode": "WorldSpace"}, {"type": "RectTransform", "sizeDelta": [4, 2]}]}]})"));
    eng::SceneObject* o = box("Label", w.find("Sign"), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {2, 1}, {0, -5});
    o->addComponent<BannerClearance>();
    eng::NativeBridge::setCoveredBottom(90);
    w.step();
    EXPECT_EQ(eng::RectTransform::on(o)->anchoredPosition(), eng::Vec2(0, -5));
}

}  // namespace
