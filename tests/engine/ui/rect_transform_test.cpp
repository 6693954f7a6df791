// Rectangles: anchors, pivots, nesting, canvas scaling, screen points.
#include "ui_fixture.h"

#include <cmath>
#include <functional>

#include "engine/core/log.h"
#include "engine/core/transform.h"

using namespace eng;
using uitest::kEps;

namespace {

// Compares position and size separately, so a failure tells which of the four is off; the label
// identifies the table row or the step.
void expectRect(const Rect& got, const Rect& want, const std::string& label) {
    EXPECT_NEAR(got.x, want.x, kEps) << label;
    EXPECT_NEAR(got.y, want.y, kEps) << label;
    EXPECT_NEAR(got.width, want.width, kEps) << label;
    EXPECT_NEAR(got.height, want.height, kEps) << label;
}

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class RectLayout : public uitest::UiTest {};

// One placement and its outcome. The field anchored is the offset of the pivot from the anchor
// point; screen is the expected rectangle as lower-left corner and size, in pixels of an 800 x 600
// screen with y pointing up.
struct AnchorCase {
    const char* label;
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
    Rect screen;
};

}  // namespace

TEST_F(RectLayout, AnchorsAndPivotsPlaceTheRectangleOnAnOverlayCanvas) {
    // Where the anchors span the parent, the size delta is added to the span: 800 - 20 = 780 and
    // 600 - 40 = 560, centred at (10, 20). With the pivot in the lower-left corner the same
    // rectangle needs an anchored position of (10, 20), since the size now changes away from that
    // corner.
    const AnchorCase cases[] = {
        {"centre", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {0, 0}, {350, 275, 100, 50}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {10, 20, 100, 50}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -20}, {690, 530, 100, 50}},
        {"stretched", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {0, 0, 800, 600}},
        {"stretched with margins", {0, 0}, {1, 1}, {.5f, .5f}, {-20, -40}, {0, 0}, {10, 20, 780, 560}},
        {"stretched with margins, low pivot", {0, 0}, {1, 1}, {0, 0}, {-20, -40}, {10, 20}, {10, 20, 780, 560}},
        {"top edge strip", {0, 1}, {1, 1}, {.5f, 1}, {-100, 40}, {0, 0}, {50, 560, 700, 40}},
        {"pivot at the lower-left corner", {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {0, 0}, {400, 300, 100, 50}},
        {"pivot at the right edge", {.5f, .5f}, {.5f, .5f}, {1, .5f}, {100, 50}, {0, 0}, {300, 275, 100, 50}},
    };
    Canvas* canvas = makeCanvas("Canvas");
    for (const auto& c : cases) {
        RectTransform* rt = makeRect(c.label, canvas->gameObject(), c.anchorMin, c.anchorMax, c.pivot, c.sizeDelta, c.anchored);
        expectRect(screenRect(*rt), c.screen, c.label);
        Rect local = rt->rect();
        // Local coordinates have the pivot as their origin, so the rectangle starts at minus pivot
        // times size. A pivot at the right edge of a 100 wide box gives x = -100, one at the
        // lower-left corner gives 0.
        EXPECT_NEAR(local.x, -c.pivot.x * c.screen.width, kEps) << c.label;
        EXPECT_NEAR(local.y, -c.pivot.y * c.screen.height, kEps) << c.label;
    }
}

TEST_F(RectLayout, NestedRectanglesFollowTheirParent) {
    Canvas* canvas = makeCanvas("Canvas");
    // The panel covers x 100..300 and y 50..150. The fill stretches over it less 5 on each side,
    // and the dot is centred on the fill's lower-right corner (295, 55), which puts its own corner
    // at (285, 45).
    RectTransform* panel = makeRect("Panel", canvas->gameObject(), {0, 0}, {0, 0}, {0, 0}, {200, 100}, {100, 50});
    RectTransform* fill = makeRect("Fill", panel->gameObject(), {0, 0}, {1, 1}, {.5f, .5f}, {-10, -10});
    RectTransform* dot = makeRect("Dot", fill->gameObject(), {1, 0}, {1, 0}, {.5f, .5f}, {20, 20});
    expectRect(screenRect(*fill), {105, 55, 190, 90}, "fill");
    expectRect(screenRect(*dot), {285, 45, 20, 20}, "dot at the fill's lower-right corner");

    // Growing the parent moves and resizes everything anchored to it.
    panel->setSizeDelta({400, 100});
    expectRect(screenRect(*fill), {105, 55, 390, 90}, "fill after growth");
    expectRect(screenRect(*dot), {485, 45, 20, 20}, "dot after growth");

    // A scaled and moved parent carries its children along.
    panel->transform().setLocalScale({0.5f, 0.5f, 1});
    // Scaling works about the panel's pivot at (100, 50), so the 5 px margin becomes 2.5 and the
    // 390 x 90 fill becomes 195 x 45.
    expectRect(screenRect(*fill), {102.5f, 52.5f, 195, 45}, "fill of a half-size panel");
}

TEST_F(RectLayout, MovesMadeThroughTheTransformBecomeTheAnchoredPosition) {
    Canvas* canvas = makeCanvas("Canvas");
    RectTransform* tip = makeRect("Tip", canvas->gameObject(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 40});
    // The local position counts from the parent's pivot, here the centre of the canvas. With
    // centred anchors it equals the anchored position, and on screen the lower edge is at 300 +
    // 236 - 20 = 516.
    tip->transform().setLocalPosition({0, 236, 0});
    EXPECT_NEAR(tip->anchoredPosition().y, 236, kEps);
    expectRect(screenRect(*tip), {350, 516, 100, 40}, "moved up");

    // Anchored to the top-right corner, a move through the Transform is kept relative to that corner.
    RectTransform* badge = makeRect("Badge", canvas->gameObject(), {1, 1}, {1, 1}, {1, 1}, {50, 50}, {0, 0});
    badge->transform().setLocalPosition({390, 290, 0});  // 10 px inside the corner on both axes
    // The top-right anchor is at (400, 300) seen from the canvas centre, so 390 - 400 = -10 and
    // 290 - 300 = -10.
    EXPECT_NEAR(badge->anchoredPosition().x, -10, kEps);
    EXPECT_NEAR(badge->anchoredPosition().y, -10, kEps);
    Screen::setSize(1000, 800);
    w.step();
    // The corner offset is what survives the resize: 1000 - 10 - 50 = 940 and 800 - 10 - 50 = 740.
    // Had the local position of 390 been kept, the left edge would be at 500 + 390 - 50 = 840.
    expectRect(screenRect(*badge), {940, 740, 50, 50}, "badge after the screen grew");
}

TEST_F(RectLayout, ATransformPositionSetBeforeTheRectangleIsKept) {
    Canvas* canvas = makeCanvas("Canvas");
    auto* o = SceneObject::create("Old", canvas->gameObject());
    // The position is set while the object has no rectangle yet. Adding one has to adopt x and y
    // as its anchored position and not reset them to zero.
    o->transform().setLocalPosition({-100, 50, 3});
    auto* rt = o->addComponent<RectTransform>();
    EXPECT_NEAR(rt->anchoredPosition().x, -100, kEps);
    EXPECT_NEAR(rt->anchoredPosition().y, 50, kEps);
    EXPECT_NEAR(o->transform().localPosition().z, 3, kEps) << "depth stays the Transform's";
}

TEST_F(RectLayout, CanvasScalerFitsTheReferenceResolution) {
    struct Case {
        const char* label;
        Vec2 screen;
        ScaleMode mode;
        ScreenMatchMode match;
        float matchWidthOrHeight;
        float constant;
        float scale;
    };
    // The screen is 1600/800 = 2 times the reference in width and 900/600 = 1.5 times in height.
    // Halfway is the geometric mean, the square root of 2 x 1.5, about 1.73, and not the average
    // 1.75. Expand takes the smaller factor and Shrink the larger. A constant factor of zero falls
    // back to 1.
    const Case cases[] = {
        {"width match", {1600, 900}, ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0, 1, 2},
        {"height match", {1600, 900}, ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 1, 1, 1.5f},
        {"half way (log blend)", {1600, 900}, ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, .5f, 1,
         std::sqrt(3.f)},
        {"expand", {1600, 900}, ScaleMode::ScaleWithScreenSize, ScreenMatchMode::Expand, 0, 1, 1.5f},
        {"shrink", {1600, 900}, ScaleMode::ScaleWithScreenSize, ScreenMatchMode::Shrink, 0, 1, 2},
        {"constant", {1600, 900}, ScaleMode::ConstantPixelSize, ScreenMatchMode::MatchWidthOrHeight, 0, 1.25f, 1.25f},
        {"constant zero is refused", {1600, 900}, ScaleMode::ConstantPixelSize, ScreenMatchMode::MatchWidthOrHeight, 0, 0, 1},
    };
    for (const auto& c : cases) {
        // Set before the canvas is made, so that its first frame already works with the screen
        // size of the case.
        Screen::setSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
        Canvas* canvas = makeCanvas(c.label);
        auto* scaler = canvas->gameObject()->addComponent<CanvasScaler>();
        scaler->uiScaleMode = c.mode;
        scaler->referenceResolution = {800, 600};
        scaler->screenMatchMode = c.match;
        scaler->matchWidthOrHeight = c.matchWidthOrHeight;
        scaler->scaleFactor = c.constant;
        RectTransform* corner = makeRect("Corner", canvas->gameObject(), {1, 1}, {1, 1}, {1, 1}, {100, 50});
        w.step();
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, kEps) << c.label;
        Rect canvasRect = canvas->rectTransform()->rect();
        // The canvas rectangle is in canvas units and must cover the screen once scaled: at a
        // factor of 2 it is 800 wide for 1600 px.
        EXPECT_NEAR(canvasRect.width * c.scale, c.screen.x, 0.01f) << c.label;
        EXPECT_NEAR(canvasRect.height * c.scale, c.screen.y, 0.01f) << c.label;
        // A corner-anchored box stays in the screen's corner at its scaled size.
        expectRect(screenRect(*corner), {c.screen.x - 100 * c.scale, c.screen.y - 50 * c.scale, 100 * c.scale, 50 * c.scale},
                   c.label);
        // Removed before the next row of the table, so that each case runs with one canvas.
        SceneObject::destroy(canvas->gameObject());
        w.step();
    }
}

TEST_F(RectLayout, ScreenPointsAgainstTheRectangle) {
    Canvas* canvas = makeCanvas("Canvas");
    RectTransform* r = box("Box", canvas->gameObject(), 400, 300, 100, 100);
    struct Case {
        Vec2 point;
        bool inside;
    };
    // The box covers 350..450 by 250..350. Its lower and left edges belong to it, its upper and
    // right edges do not, so two boxes that share an edge never both claim a point on it.
    const Case edges[] = {{{400, 300}, true}, {{350, 250}, true}, {{449.9f, 349.9f}, true}, {{450, 300}, false},
                          {{400, 350}, false}, {{349.9f, 300}, false}};
    for (const auto& c : edges)
        EXPECT_EQ(RectTransform::rectangleContainsScreenPoint(*r, c.point), c.inside) << c.point.x << "," << c.point.y;

    Vec2 local;
    ASSERT_TRUE(RectTransform::screenPointToLocalPointInRectangle(*r, {420, 290}, nullptr, local));
    // The result counts from the pivot at the box's centre: 420 - 400 = 20 and 290 - 300 = -10.
    // The camera argument is null because an overlay canvas is measured directly in screen pixels.
    EXPECT_NEAR(local.x, 20, kEps);
    EXPECT_NEAR(local.y, -10, kEps);

    // Turned 45 degrees, the corner of its old square is no longer inside.
    r->transform().setLocalEulerAngles({0, 0, 45});
    // The point lies 45 px right and 45 px up, about 63.6 px along the diagonal, where the turned
    // box now has a flat side only 50 px from its centre. Straight up it has a corner at about
    // 70.7 px, so 65 px is inside.
    EXPECT_FALSE(RectTransform::rectangleContainsScreenPoint(*r, {445, 345}));
    EXPECT_TRUE(RectTransform::rectangleContainsScreenPoint(*r, {400, 365}));
    // A step of 10 times root 2 to the right on screen, turned back by 45 degrees, is (10, -10) in
    // the box's own axes.
    ASSERT_TRUE(RectTransform::screenPointToLocalPointInRectangle(*r, {400 + 10 * std::sqrt(2.f), 300}, nullptr, local));
    EXPECT_NEAR(local.x, 10, kEps);
    EXPECT_NEAR(local.y, -10, kEps);

    // Flattened to nothing, no point is inside and nothing breaks.
    r->transform().setLocalScale({0, 0, 1});
    EXPECT_FALSE(RectTransform::rectangleContainsScreenPoint(*r, {400, 300}));
}

TEST_F(RectLayout, AWorldSpaceCanvasIsHitThroughItsCamera) {
    // An orthographic camera at z = -10 looking along +Z: 100 pixels per world unit.
    auto* camObj = SceneObject::create("Camera");
    camObj->transform().setPosition({0, 0, -10});
    auto* cam = camObj->addComponent<Camera>();
    cam->orthographic = true;
    // Half the height of the view in world units: 6 units fill the 600 px, which gives the 100 px
    // per unit used below.
    cam->orthographicSize = 3;

    Canvas* canvas = makeCanvas("World");
    canvas->setRenderMode(RenderMode::WorldSpace);
    // A world-space canvas takes its size from the size delta in world units and not from the
    // screen. At (1, 0) it covers x -1..3 and y -1..1.
    canvas->rectTransform()->setSizeDelta({4, 2});
    canvas->transform().setPosition({1, 0, 5});
    Vec3 world;
    ASSERT_TRUE(RectTransform::screenPointToWorldPointInRectangle(*canvas->rectTransform(), {500, 300}, cam, world));
    // 500 is 100 px right of the screen's centre, so one unit along x; z is the plane of the
    // canvas at 5.
    EXPECT_NEAR(world.x, 1, kEps);
    EXPECT_NEAR(world.z, 5, kEps);
    // In world units the point is (2.5, 0.9), just inside the upper edge. The next one is (-1.5,
    // 0), half a unit left of the canvas.
    EXPECT_TRUE(RectTransform::rectangleContainsScreenPoint(*canvas->rectTransform(), {650, 390}, cam));
    EXPECT_FALSE(RectTransform::rectangleContainsScreenPoint(*canvas->rectTransform(), {250, 300}, cam));
}

TEST_F(RectLayout, RectanglesLoadFromData) {
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Bar", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
                "pivot": [0.5, 1], "sizeDelta": [-40, 30], "anchoredPosition": [0, -10]}]},
            {"name": "Placed", "position": [100, -50, 0], "components": [{"type": "RectTransform", "sizeDelta": [10, 10]}]}
        ]}
    ]})"));
    w.step();
    auto* bar = w.find("/Canvas/Bar")->getComponent<RectTransform>();
    // The bar is 800 - 40 = 760 wide with 20 free on each side. Its top edge is 10 below the
    // screen's top, so its lower edge is at 600 - 10 - 30 = 560.
    expectRect(screenRect(*bar), {20, 560, 760, 30}, "bar from data");
    auto* placed = w.find("/Canvas/Placed")->getComponent<RectTransform>();
    // The object's own position is used in place of the anchored one: the centre is at (400 + 100,
    // 300 - 50) = (500, 250), and the 10 x 10 box starts 5 before it.
    expectRect(screenRect(*placed), {495, 245, 10, 10}, "a position from data without anchoredPosition");
}

TEST_F(RectLayout, SettersGivenNotANumberAreReportedAndChangeNothing) {
    Canvas* c = makeCanvas("Canvas");
    // Several rows mix a bad component with a usable one, such as {0, INFINITY} for the maximum
    // anchor or a valid minimum beside a broken maximum. The whole call has to be refused;
    // applying the good half alone would move the rectangle.
    const std::pair<const char*, std::function<void(RectTransform&)>> cases[] = {
        {"anchorMin", [](RectTransform& r) { r.setAnchorMin({NAN, 0}); }},
        {"anchorMax", [](RectTransform& r) { r.setAnchorMax({0, INFINITY}); }},
        {"anchors", [](RectTransform& r) { r.setAnchors({0, 0}, {NAN, NAN}); }},
        {"pivot", [](RectTransform& r) { r.setPivot({NAN, .5f}); }},
        {"sizeDelta", [](RectTransform& r) { r.setSizeDelta({100, NAN}); }},
        {"anchoredPosition", [](RectTransform& r) { r.setAnchoredPosition({-INFINITY, 0}); }},
    };
    for (const auto& [label, set] : cases) {
        RectTransform* r = box(label, c->gameObject(), 400, 300, 100, 40);
        Rect before = screenRect(*r);
        // Created anew for each row, so an error logged by one setter cannot make the check of the
        // next one pass.
        LogCapture log;
        set(*r);
        EXPECT_TRUE(log.hasErrors()) << label;
        expectRect(screenRect(*r), before, label);
    }
}
