// Render components as data: the live lists a renderer walks, loading from
// scenes, the renderers below an object, and the blob shadow's ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/render/blob_shadow.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_components.h"
#include "support/test_world.h"

using namespace eng;

namespace {

// The search compares addresses and never looks inside the renderer. It reads the live list afresh
// at each call, so a result holds just for the moment of asking.
bool listed(MeshRenderer* r) {
    const auto& v = RenderWorld::get().meshRenderers();
    return std::find(v.begin(), v.end(), r) != v.end();
}

}  // namespace

TEST(RenderWorld, ListsExactlyTheRenderersThatAreOnInTheLiveScene) {
    test::TestWorld w;
    auto* root = SceneObject::create("Unit");
    auto* child = SceneObject::create("Body", root);
    auto* a = root->addComponent<MeshRenderer>();
    auto* b = child->addComponent<MeshRenderer>();
    auto* c = SceneObject::create("Prop")->addComponent<MeshRenderer>();
    EXPECT_TRUE(listed(a) && listed(b) && listed(c));

    // The child is switched off by its own flag before the parent hides it, so it has two reasons
    // to be absent. Bringing the parent back removes one of them, and the checks below see that
    // the other still counts.
    b->setEnabled(false);
    EXPECT_FALSE(listed(b));
    root->setActive(false);  // the parent hides both
    EXPECT_FALSE(listed(a));
    EXPECT_FALSE(listed(b));
    EXPECT_TRUE(listed(c));
    root->setActive(true);
    EXPECT_TRUE(listed(a));
    EXPECT_FALSE(listed(b)) << "a switched-off renderer stays off when its parent comes back";

    // The list is checked after a step that follows the destroy call. One entry must be left then:
    // a is on, b is still switched off and c is gone. The count would also show a stale pointer
    // that listed() is not asked about.
    SceneObject::destroy(c->gameObject());
    w.step();
    EXPECT_EQ(RenderWorld::get().meshRenderers().size(), 1u);
    EXPECT_TRUE(listed(a));
}

TEST(RenderWorld, RemovingFromTheMiddleKeepsTheOthersListed) {
    test::TestWorld w;
    std::vector<MeshRenderer*> rs;
    for (int i = 0; i < 5; ++i) rs.push_back(SceneObject::create("R" + std::to_string(i))->addComponent<MeshRenderer>());
    // Two entries leave from inside the list and one of them returns, so the count is 5 - 2 + 1 =
    // 4. The loop then looks for each survivor by address, because a removal that dropped the
    // wrong neighbour could still give the right count. The order of the list is not tested.
    rs[1]->setEnabled(false);
    rs[3]->setEnabled(false);
    rs[1]->setEnabled(true);
    EXPECT_EQ(RenderWorld::get().meshRenderers().size(), 4u);
    for (int i : {0, 1, 2, 4}) EXPECT_TRUE(listed(rs[static_cast<size_t>(i)])) << i;
}

TEST(RenderWorld, MainLightIsTheBrightestDirectionalOne) {
    test::TestWorld w;
    EXPECT_EQ(RenderWorld::get().mainLight(), nullptr);
    auto* point = SceneObject::create("Lamp")->addComponent<Light>();
    // The lamp is the strongest light here, 5 against 1.2, so choosing by intensity alone would
    // pick it. The other two lights set no type and rely on directional being the default.
    point->type = LightType::Point;
    point->intensity = 5;
    auto* dim = SceneObject::create("Moon")->addComponent<Light>();
    dim->intensity = 0.3f;
    auto* sun = SceneObject::create("Sun")->addComponent<Light>();
    sun->intensity = 1.2f;
    EXPECT_EQ(RenderWorld::get().mainLight(), sun);
    // Hiding the object, not the component, must also take the sun out of the choice. The dim
    // light at 0.3 then wins, although the lamp is still brighter.
    sun->gameObject()->setActive(false);
    EXPECT_EQ(RenderWorld::get().mainLight(), dim);
}

TEST(RenderComponents, LoadFromSceneData) {
    test::TestWorld w;
    // The load is asserted because the lines below use the results of find() without a null check.
    // Ball gives its colour directly on the component while Crate nests it under "material", and
    // both forms must end up in the same material fields.
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [
      {"name": "Ball", "components": [{"type": "MeshRenderer", "mesh": "Sphere", "color": [1, 0, 0, 0.5],
                                        "lit": false, "castShadow": false, "receiveShadows": false}]},
      {"name": "Crate", "components": [{"type": "MeshRenderer", "material": {"color": "#00ff00", "texture": "Wood",
                                        "emission": [0.2, 0.1, 0]}, "enabled": false}]},
      {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "color": [1, 0.9, 0.8], "intensity": 1.1}]},
      {"name": "Lamp", "components": [{"type": "Light", "lightType": "Point", "range": 4}]},
      {"name": "Settings", "components": [{"type": "RenderSettings", "ambient": [0.1, 0.2, 0.3]}]},
      {"name": "Shadow", "components": [{"type": "BlobShadow", "size": 2, "opacity": 0.7, "groundMask": ["Environment"]}]}
    ]})"));
    auto* ball = w.find("Ball")->getComponent<MeshRenderer>();
    EXPECT_EQ(ball->mesh, PrimitiveMesh::Sphere);
    EXPECT_EQ(ball->material.color, Color(1, 0, 0, 0.5f));
    EXPECT_TRUE(ball->material.transparent());
    EXPECT_FALSE(ball->material.lit);
    EXPECT_FALSE(ball->castShadow);
    EXPECT_FALSE(ball->receiveShadows);
    auto* crate = w.find("Crate")->getComponent<MeshRenderer>();
    EXPECT_EQ(crate->material.texture, "Wood");
    // The hex string has no alpha digits, so the expected alpha is 1.
    EXPECT_EQ(crate->material.color, Color(0, 1, 0, 1));
    EXPECT_TRUE(crate->castShadow && crate->receiveShadows) << "both by default";
    // A renderer that the data switches off must also stay out of the live list, not just carry
    // the flag.
    EXPECT_FALSE(crate->enabled());
    EXPECT_FALSE(listed(crate));
    EXPECT_EQ(RenderWorld::get().ambient, Color(0.1f, 0.2f, 0.3f, 1));
    auto* lamp = w.find("Lamp")->getComponent<Light>();
    EXPECT_EQ(lamp->type, LightType::Point);
    EXPECT_FLOAT_EQ(lamp->range, 4);
    // Sun names no lightType and still becomes the main light, which shows that the loader leaves
    // the directional default in place. Lamp is a point light and cannot compete.
    EXPECT_EQ(RenderWorld::get().mainLight(), w.find("Sun")->getComponent<Light>());
    auto* shadow = w.find("Shadow")->getComponent<BlobShadow>();
    EXPECT_EQ(shadow->groundMask, Layers::mask("Environment"));
    EXPECT_FLOAT_EQ(shadow->size, 2);
}

TEST(RenderComponents, BadValuesFailTheLoadWithTheirField) {
    struct Case {
        const char* component;
        const char* fragment;
    } cases[] = {
        {R"({"type": "MeshRenderer", "mesh": "Teapot"})", "Teapot"},
        {R"({"type": "MeshRenderer", "color": "red"})", "color"},
        {R"({"type": "Light", "intensity": "bright"})", "intensity"},
        {R"({"type": "Light", "lightType": "Spot"})", "Spot"},
        {R"({"type": "BlobShadow", "groundMask": ["NoSuchLayer"]})", "NoSuchLayer"},
    };
    // Each case gets a new world, so nothing from one failed load can reach the next. The error
    // must contain the fragment, which is either the rejected value, as with "Teapot", or the name
    // of the field, as with "intensity".
    for (const auto& c : cases) {
        test::TestWorld w;
        std::string err = w.loadSceneError(std::string(R"({"objects": [{"name": "X", "components": [)") + c.component + "]}]}");
        EXPECT_NE(err.find(c.fragment), std::string::npos) << c.component << " -> " << err;
        // A failed load must leave no renderer in the list, even where the object and its
        // component were named correctly and just one value was bad.
        EXPECT_EQ(RenderWorld::get().meshRenderers().size(), 0u);
    }
}

TEST(Renderers, FindsTheRenderersBelowAnObjectAndSwitchesThem) {
    test::TestWorld w;
    auto* unit = SceneObject::create("Unit");
    auto* body = SceneObject::create("Body", unit);
    auto* arm = SceneObject::create("Arm", body);
    auto* r1 = body->addComponent<MeshRenderer>();
    auto* r2 = arm->addComponent<MeshRenderer>();
    auto* shadow = unit->addComponent<BlobShadow>();
    auto* off = SceneObject::create("Hat", unit)->addComponent<MeshRenderer>();
    off->setEnabled(false);
    SceneObject::create("Other")->addComponent<MeshRenderer>();

    // The search includes the object itself, since the blob shadow sits on unit. It finds that
    // shadow and the renderers on Body and Arm, which makes 3. Passing true adds the switched-off
    // Hat for 4, and Other stays out because it is not below unit.
    auto on = Renderers::inChildren(unit);
    EXPECT_EQ(on.size(), 3u);
    EXPECT_NE(std::find(on.begin(), on.end(), shadow), on.end());
    EXPECT_EQ(Renderers::inChildren(unit, true).size(), 4u);

    // The list taken earlier is needed to switch things back on: once its renderers are off, the
    // default search finds nothing. Hat was never in that list, so it keeps its own state.
    Renderers::setEnabled(on, false);
    EXPECT_FALSE(r1->enabled() || r2->enabled() || shadow->enabled());
    EXPECT_TRUE(Renderers::inChildren(unit).empty());
    Renderers::setEnabled(on, true);
    EXPECT_TRUE(r1->enabled() && r2->enabled() && shadow->enabled());
    EXPECT_FALSE(off->enabled()) << "only the listed renderers come back";
    EXPECT_TRUE(Renderers::inChildren(nullptr).empty());
}

// The rows follow from a size of 1, an opacity of 0.5 and a fade height of 4. Size falls linearly
// to half and opacity to zero: at height 2 that gives 1 * (1 - 0.5 * 2/4) = 0.75 and 0.5 * (1 -
// 2/4) = 0.25.
TEST(BlobShadow, ShrinksAndFadesWithHeightAndHidesWithoutGround) {
    struct Case {
        float y;
        bool visible;
        float size, opacity;
    } cases[] = {
        {0.f, true, 1.f, 0.5f},      // on the ground: full size and darkness
        {2.f, true, 0.75f, 0.25f},   // half way to the fade height
        {4.f, false, 0.5f, 0.f},     // at the fade height: gone
        {-1.f, false, 1.f, 0.5f},    // below the ground plane
        {12.f, false, 0.5f, 0.f},    // beyond the search distance
    };
    for (const auto& c : cases) {
        test::TestWorld w;
        auto* o = SceneObject::create("Unit");
        o->transform().setPosition({3, c.y, -2});
        auto* s = o->addComponent<BlobShadow>();
        s->groundMask = 0;  // nothing hit by the ray: the plane y = 0 is the ground
        w.step();
        EXPECT_EQ(s->visible(), c.visible) << c.y;
        // For hidden rows just the visibility is compared, so their size and opacity columns are
        // not checked.
        if (c.visible) {
            EXPECT_NEAR(s->drawSize(), c.size, 1e-4f) << c.y;
            EXPECT_NEAR(s->drawOpacity(), c.opacity, 1e-4f) << c.y;
            EXPECT_EQ(s->groundPoint(), Vec3(3, 0, -2));
        }
    }
}

namespace {
int g_probeCalls = 0;
// Reports ground at y = 0 under every point and counts the call. A plain function carries no state
// of its own, so the count lives in g_probeCalls and a test has to zero it before use.
bool countingProbe(const Vec3&, float, LayerMask, float& y) {
    ++g_probeCalls;
    y = 0;
    return true;
}
}  // namespace

TEST(BlobShadow, CastsItsRayOnlyWhenAskedForAndWhenItsObjectMoved) {
    test::TestWorld w;
    // The probe is set on the class and not on one shadow, so it would outlast this world. The
    // test puts nullptr back at its end so that later tests don't run with it.
    BlobShadow::setGroundProbe(countingProbe);
    g_probeCalls = 0;
    auto* o = SceneObject::create("Unit");
    o->transform().setPosition({0, 1, 0});
    auto* s = o->addComponent<BlobShadow>();
    w.step(10);
    EXPECT_EQ(g_probeCalls, 0) << "nothing drew the shadow: no ray";
    // The rows run in order on the same shadow and build on each other. The size set to 2 in the
    // third row, for example, is still there in the check after the loop.
    struct Case {
        const char* what;
        std::function<void()> change;
        int rays;  // cast by the reads that follow
    } cases[] = {
        {"first read", [] {}, 1},
        {"standing still", [] {}, 0},
        {"a size change needs no ray", [&] { s->size = 2; }, 0},
        {"its object moved", [&] { o->transform().setPosition({1, 1, 0}); }, 1},
        {"its parent moved", [&] {
             auto* p = SceneObject::create("Parent");
             o->transform().setParent(&p->transform());
             // This step and the read after it use up the ray that the change of parent may cause.
             // The one ray counted for this row then belongs to the parent's move alone.
             w.step();
             (void)s->visible();
             g_probeCalls = 0;
             p->transform().setPosition({0, 0, 5});
         }, 1},
        {"a new search distance", [&] { s->maxDistance = 3; }, 1},
        {"asked to", [&] { s->refresh(); }, 1},
    };
    for (const auto& c : cases) {
        c.change();
        // The count starts after the change, so it holds just the rays cast by the reads below.
        // Three rounds with two reads each must share a single ray at most, across steps as well
        // as within one.
        g_probeCalls = 0;
        for (int i = 0; i < 3; ++i) {
            w.step();
            (void)s->visible();
            (void)s->groundPoint();
        }
        EXPECT_EQ(g_probeCalls, c.rays) << c.what;
    }
    // The object is still 1 above the ground, because its parent moved along z alone. The factor
    // is 1 - 0.5 * 1/4 = 0.875, and size 2 gives 1.75. The shorter search distance of 3 has not
    // changed the fade height of 4.
    EXPECT_FLOAT_EQ(s->drawSize(), 2 * 0.875f) << "the size change shows without a new ray";
    BlobShadow::setGroundProbe(nullptr);
}

TEST(BlobShadow, FollowsAProbedGroundAndItsObject) {
    test::TestWorld w;
    // The probe puts the ground at y = 1, level with the object, so the height is 0 and the shadow
    // has its full size. Beyond x = 10 it returns false without writing y, and the shadow must
    // hide instead of using the last ground it found.
    BlobShadow::setGroundProbe([](const Vec3& from, float, LayerMask, float& y) {
        if (from.x > 10) return false;  // a cliff edge
        y = 1.f;
        return true;
    });
    auto* o = SceneObject::create("Unit");
    o->transform().setPosition({0, 1, 0});
    auto* s = o->addComponent<BlobShadow>();
    w.step();
    EXPECT_TRUE(s->visible());
    EXPECT_FLOAT_EQ(s->groundPoint().y, 1.f);
    EXPECT_FLOAT_EQ(s->drawSize(), 1.f);
    o->transform().setPosition({11, 1, 0});
    w.step();
    EXPECT_FALSE(s->visible()) << "no ground past the edge";
    BlobShadow::setGroundProbe(nullptr);
}
