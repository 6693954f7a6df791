// Images: fill amount, fill geometry, radial fill, preserved aspect.
#include "ui_fixture.h"

#include <cmath>
#include <limits>

#include "engine/ui/image.h"

using namespace eng;
using uitest::kEps;

namespace {

// Fixture for image tests. The image sits on its own canvas, centred at screen point (400, 300),
// so a 200 x 100 image covers x 300..500 and y 250..350 on screen and (-100, -50) to (100, 50) in
// its local space.
class ImageFill : public uitest::UiTest {
protected:
    Image* makeImage(float w, float h) {
        Canvas* canvas = makeCanvas("Canvas");
        RectTransform* rt = box("Bar", canvas->gameObject(), 400, 300, w, h);
        return rt->gameObject()->addComponent<Image>();
    }
};

// Smallest box around a set of vertices.
Rect bounds(const std::vector<UiVertex>& v, bool uv = false) {
    // Both corners start at the far opposite extreme, so the first vertex replaces them. An empty
    // list is not handled: it would give a large negative size.
    Vec2 lo(1e9f), hi(-1e9f);
    for (const auto& x : v) {
        // The same box is taken over texture coordinates when uv is set, which lets a test compare
        // the cut of the sprite with the cut of the shape.
        Vec2 p = uv ? x.uv : x.position;
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Adds up the triangles, three vertices each, as half the cross product of two edges. The absolute
// value makes winding irrelevant, so clockwise and anticlockwise fills measure alike; overlapping
// triangles would be counted twice.
float area(const std::vector<UiVertex>& v) {
    float a = 0;
    // Written as i + 2 < size because size() is unsigned: size() - 2 would wrap round to a huge
    // number for an empty list.
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        Vec2 p = v[i].position, q = v[i + 1].position, r = v[i + 2].position;
        a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
    }
    return a;
}

}  // namespace

TEST_F(ImageFill, FillAmountIsClampedToZeroToOne) {
    Image* img = makeImage(200, 100);
    const std::pair<float, float> cases[] = {{0.3f, 0.3f}, {-0.5f, 0}, {1.7f, 1}, {1, 1}, {0, 0}};
    for (auto [set, want] : cases) {
        img->setFillAmount(set);
        EXPECT_FLOAT_EQ(img->fillAmount(), want) << set;
    }
    // Starts from 0.4 so that a NaN turned into either end of the range, 0 or 1, would show up as
    // a change.
    img->setFillAmount(0.4f);
    img->setFillAmount(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(img->fillAmount(), 0.4f) << "not a number leaves the fill as it was";
}

TEST_F(ImageFill, LinearFillsCutTheQuadFromTheirOrigin) {
    struct Case {
        const char* label;
        FillMethod method;
        int origin;
        Rect local;  // the filled part of the local rectangle (-100, -50, 200, 100)
        Rect uv;
    };
    // A quarter of the 200 x 100 rectangle is 50 wide or 25 high. From the right it starts at 100
    // - 50 = 50 and from the top at 50 - 25 = 25. The texture box is cut by the same share, so the
    // sprite is cropped and not squeezed: from the right, u runs from .75 to 1.
    const Case cases[] = {
        {"horizontal from the left", FillMethod::Horizontal, FillOrigin::Left, {-100, -50, 50, 100}, {0, 0, .25f, 1}},
        {"horizontal from the right", FillMethod::Horizontal, FillOrigin::Right, {50, -50, 50, 100}, {.75f, 0, .25f, 1}},
        {"vertical from the bottom", FillMethod::Vertical, FillOrigin::Bottom, {-100, -50, 200, 25}, {0, 0, 1, .25f}},
        {"vertical from the top", FillMethod::Vertical, FillOrigin::Top, {-100, 25, 200, 25}, {0, .75f, 1, .25f}},
    };
    Image* img = makeImage(200, 100);
    img->setType(ImageType::Filled);
    img->setFillAmount(0.25f);
    for (const auto& c : cases) {
        img->setFillMethod(c.method);
        img->setFillOrigin(c.origin);
        const auto& g = img->geometry();
        // One quad drawn as two triangles without shared vertices.
        ASSERT_EQ(g.size(), 6u) << c.label;
        Rect b = bounds(g), u = bounds(g, true);
        EXPECT_NEAR(b.x, c.local.x, kEps) << c.label;
        EXPECT_NEAR(b.y, c.local.y, kEps) << c.label;
        EXPECT_NEAR(b.width, c.local.width, kEps) << c.label;
        EXPECT_NEAR(b.height, c.local.height, kEps) << c.label;
        EXPECT_NEAR(u.x, c.uv.x, kEps) << c.label;
        EXPECT_NEAR(u.width, c.uv.width, kEps) << c.label;
        EXPECT_NEAR(u.y, c.uv.y, kEps) << c.label;
        EXPECT_NEAR(u.height, c.uv.height, kEps) << c.label;
    }
}

TEST_F(ImageFill, TheDrawListCarriesTheFilledPartInScreenPixels) {
    Image* img = makeImage(200, 100);
    img->setType(ImageType::Filled);
    img->setFillMethod(FillMethod::Horizontal);
    img->setFillAmount(0.5f);
    img->setSprite("HpBar");
    w.step();
    const auto& items = UiSystem::get().drawList();
    ASSERT_EQ(items.size(), 1u);
    const UiDrawItem& it = items[0];
    EXPECT_EQ(it.image, img);
    EXPECT_EQ(it.image->activeSprite(), "HpBar");
    // The corners describe the whole rectangle, 400 - 100 to 400 + 100, whatever the fill is. Only
    // the vertices of geometry(), measured below, shrink with it.
    EXPECT_NEAR(it.corners[0].x, 300, kEps);
    EXPECT_NEAR(it.corners[2].x, 500, kEps);
    Vec2 lo(1e9f), hi(-1e9f);
    for (const auto& v : it.image->geometry()) {
        // The fourth component is 1 so that the matrix's translation applies to the point.
        Vec3 s = Vec3(it.localToScreen * Vec4(v.position, 0, 1));
        lo = glm::min(lo, Vec2(s));
        hi = glm::max(hi, Vec2(s));
    }
    EXPECT_NEAR(lo.x, 300, kEps);
    EXPECT_NEAR(hi.x, 400, kEps) << "half the bar is drawn";
    EXPECT_NEAR(lo.y, 250, kEps);
    EXPECT_NEAR(hi.y, 350, kEps);

    // Nothing is drawn at fill 0; the fill comes back when raised.
    img->setFillAmount(0);
    // No frame is stepped between the setter and the query, so drawList() has to take in a changed
    // fill by itself.
    EXPECT_TRUE(UiSystem::get().drawList().empty());
    img->setFillAmount(1);
    EXPECT_EQ(UiSystem::get().drawList().size(), 1u);
}

TEST_F(ImageFill, RadialFillSweepsFromItsOrigin) {
    Image* img = makeImage(100, 100);
    img->setType(ImageType::Filled);
    img->setFillMethod(FillMethod::Radial360);
    img->setFillOrigin(FillOrigin::Radial360Bottom);
    // Whole quarter turns from the middle of an edge each cover a 50 x 50 corner of the square, so
    // area and fill agree exactly: 0.25 gives 2500. That does not hold for fractions in general:
    // 0.1 is a 36 degree sweep covering about 908, not 1000.
    for (float f : {0.25f, 0.5f, 0.75f, 1.f}) {
        img->setFillAmount(f);
        EXPECT_NEAR(area(img->geometry()), 100 * 100 * f, 0.05f) << f;
    }
    // A quarter from the bottom, clockwise on screen, ends at the left edge's middle.
    img->setFillAmount(0.25f);
    Rect b = bounds(img->geometry());
    // The four checks together pin the filled part to the lower-left quarter, x and y both from
    // -50 to 0.
    EXPECT_NEAR(b.x, -50, kEps);
    EXPECT_NEAR(b.x + b.width, 0, kEps);
    EXPECT_NEAR(b.y, -50, kEps);
    EXPECT_NEAR(b.y + b.height, 0, kEps);
    img->setFillClockwise(false);
    b = bounds(img->geometry());
    EXPECT_NEAR(b.x, 0, kEps) << "anticlockwise goes to the right";
    EXPECT_NEAR(b.x + b.width, 50, kEps);
    // From the top, an eighth reaches the top-right corner clockwise.
    img->setFillClockwise(true);
    img->setFillOrigin(FillOrigin::Radial360Top);
    img->setFillAmount(0.125f);
    b = bounds(img->geometry());
    // The swept part is the triangle between the centre, the middle of the top edge and the
    // top-right corner. Its bounding box is the full upper-right quarter although its area is only
    // half of that.
    EXPECT_NEAR(b.x, 0, kEps);
    EXPECT_NEAR(b.x + b.width, 50, kEps);
    EXPECT_NEAR(b.y, 0, kEps);
    EXPECT_NEAR(b.y + b.height, 50, kEps);
}

TEST_F(ImageFill, PreserveAspectFitsTheSpriteInsideTheRectangle) {
    // Stands in for the renderer's knowledge of sprite sizes; (0, 0) is the answer for a sprite
    // whose size is not known.
    SpriteSizes::setProvider([](const std::string& name) { return name == "Wide" ? Vec2(100, 50) : Vec2(0, 0); });
    Image* img = makeImage(200, 200);
    img->setSprite("Wide");
    img->setPreserveAspect(true);
    Rect b = bounds(img->geometry());
    // The 100 x 50 sprite may grow by 200/100 = 2 across but 200/50 = 4 up. The smaller factor
    // wins, giving 200 x 100, which leaves equal gaps above and below.
    EXPECT_NEAR(b.width, 200, kEps);
    EXPECT_NEAR(b.height, 100, kEps);
    EXPECT_NEAR(b.y, -50, kEps) << "centred on the pivot";
    img->setSprite("Unknown");
    EXPECT_NEAR(bounds(img->geometry()).height, 200, kEps) << "without a known size the whole rectangle is used";
    img->setSprite("Wide");
    img->setNativeSize();
    // The native size is written to the size delta itself, whereas preserving the aspect changes
    // just the geometry.
    EXPECT_EQ(img->rectTransform()->sizeDelta(), Vec2(100, 50));
    // The provider is set through a static call and not through this image, so it is taken out
    // again before other tests run.
    SpriteSizes::setProvider(nullptr);
}

TEST_F(ImageFill, FieldsLoadFromDataAndBrokenValuesAreRefused) {
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Bar", "components": [{"type": "RectTransform", "sizeDelta": [100, 10]},
                {"type": "Image", "sprite": "Bar", "color": [1, 0, 0, 0.5], "imageType": "Filled",
                 "fillMethod": "Horizontal", "fillOrigin": 1, "fillAmount": 3}]}
        ]}
    ]})"));
    auto* img = w.find("/Canvas/Bar")->getComponent<Image>();
    EXPECT_EQ(img->type(), ImageType::Filled);
    EXPECT_EQ(img->fillMethod(), FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(img->fillAmount(), 1) << "an out-of-range fill from data reads clamped";
    EXPECT_EQ(img->color(), Color(1, 0, 0, 0.5f));

    // An unknown enum name makes the load fail, unlike the fill of 3 above, which loads and is
    // clamped. The message has to name the field.
    std::string err = w.loadSceneError(R"({"objects": [
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Bar", "components": [{"type": "Image", "fillMethod": "Diagonal"}]}]}]})");
    EXPECT_NE(err.find("fillMethod"), std::string::npos) << err;
}
