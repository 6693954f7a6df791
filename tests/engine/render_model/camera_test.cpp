/*
 * Checks how a camera turns world points into viewport and screen points and back, how its view
 * volume accepts or rejects boxes and spheres, and how cameras are chosen, ordered and loaded from
 * scene data. Most tests place a camera through the CameraTest fixture, project points with it and
 * compare the result with simple trigonometry or with the starting point. The z of a projected
 * point is its distance in front of the camera, and the way back to the world depends on it. The
 * screen size is shared by the cameras of a runtime and sets their aspect until one is given by
 * hand. Planes taken from a camera feed the visibility tests.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "support/test_world.h"

using namespace eng;

namespace {

// Compares axis by axis, so eps bounds each component and not the distance. A failure is reported
// at these lines and not at the caller's, which is why the text in what has to name the case.
void expectNear(const Vec3& a, const Vec3& b, float eps, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

class CameraTest : public ::testing::Test {
protected:
    test::TestWorld w;
    // Position, angles and tag are set before the component is added, so the camera is in place
    // from its first moment. The scene object holds the camera; the returned pointer is good until
    // that object is destroyed.
    Camera* make(const char* name, Vec3 pos = {0, 0, 0}, Vec3 euler = {0, 0, 0}, bool mainTag = false) {
        auto* o = SceneObject::create(name);
        o->transform().setPosition(pos);
        o->transform().setEulerAngles(euler);
        if (mainTag) o->setTag("MainCamera");
        return o->addComponent<Camera>();
    }
};

}  // namespace

TEST_F(CameraTest, ScreenDefaultsAndAspect) {
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    Camera* c = make("Cam");
    EXPECT_NEAR(c->aspect(), 16.f / 9.f, 1e-6f);
    Screen::setSize(800, 800);
    EXPECT_NEAR(c->aspect(), 1.f, 1e-6f);
    // The rectangle holds x, y, width and height as fractions of the screen. Half of 800 pixels by
    // the full 800 gives 400 by 800, an aspect of 0.5.
    c->rect = {0, 0, 0.5f, 1};
    EXPECT_NEAR(c->aspect(), 0.5f, 1e-6f);
    EXPECT_EQ(c->pixelWidth(), 400);
    // From here on the aspect is the given value and no longer follows the screen and the
    // rectangle, which would still give 0.5.
    c->setAspect(2);
    EXPECT_EQ(c->aspect(), 2.f);
    LogCapture log;
    // A size with a zero side is refused as a whole with an error, and the old width stays. A zero
    // height would otherwise lead to a division by zero in the aspect.
    Screen::setSize(0, 100);
    EXPECT_EQ(Screen::width(), 800);
    EXPECT_TRUE(log.hasErrors());
}

TEST_F(CameraTest, ScreenSizeResetsWithEachRuntime) {
    Screen::setSize(320, 240);
    {
        // Built while the fixture's own runtime still exists, so the default width shows that the
        // new one does not take over the 320 set outside.
        Runtime inner;
        EXPECT_EQ(Screen::width(), 1280);
    }
}

TEST_F(CameraTest, KnownProjections) {
    Camera* c = make("Cam");
    // A square screen makes the aspect 1, so the same edge distance holds for x and y below.
    Screen::setSize(1000, 1000);
    // Straight ahead is the centre; z is the distance in front.
    expectNear(c->worldToViewportPoint({0, 0, 10}), {0.5f, 0.5f, 10}, 1e-5f, "ahead");
    // The edge of a 60 degree view at distance 10.
    float edge = std::tan(30 * math::Deg2Rad) * 10;
    // Half of 60 degrees gives tan(30) * 10, about 5.77 units from the axis to the edge, which
    // lands on viewport 1. On the 1000 pixel screen the left edge is x 0 and the middle height is
    // y 500.
    expectNear(c->worldToViewportPoint({edge, edge, 10}), {1, 1, 10}, 1e-5f, "top right edge");
    expectNear(c->worldToScreenPoint({-edge, 0, 10}), {0, 500, 10}, 1e-3f, "left edge on screen");
    // Local +X is screen right, also for a turned camera.
    c->transform().setEulerAngles({0, 90, 0});  // looking along world +X; its right is world -Z
    Vec3 v = c->worldToViewportPoint({10, 0, -2});
    // The point lies 2 units to the right at depth 10, so x is about 0.5 + 0.5 * 2 / 5.77 = 0.67.
    // A mirrored view would give 0.33.
    EXPECT_GT(v.x, 0.5f);
    EXPECT_NEAR(v.z, 10, 1e-4f);
}

TEST_F(CameraTest, PointsBehindHaveNegativeDepth) {
    Camera* c = make("Cam", {0, 2, -10}, {20, 0, 0});
    struct Case {
        Vec3 world;
        bool inFront;
    };
    // The two points at z -9.5 and -10.5 lie half a unit before and behind the camera at z -10.
    // With the 20 degree tilt their depths are about 0.47 and -0.47.
    const Case cases[] = {{{0, 0, 0}, true}, {{0, 2, -20}, false}, {{0, 2, -9.5f}, true}, {{5, 2, -10.5f}, false}};
    for (const auto& k : cases)
        EXPECT_EQ(c->worldToScreenPoint(k.world).z > 0, k.inFront)
            << k.world.x << "," << k.world.y << "," << k.world.z;
}

TEST_F(CameraTest, WorldScreenWorldRoundTrip) {
    struct Setup {
        const char* what;
        Vec3 pos, euler;
        bool ortho;
        Vec4 rect;
    };
    const Setup setups[] = {
        {"perspective at origin", {0, 0, 0}, {0, 0, 0}, false, {0, 0, 1, 1}},
        {"game camera", {3, 5, 15}, {6.36f, 180, 0}, false, {0, 0, 1, 1}},
        {"tilted and rolled", {-4, 1, 2}, {35, -70, 12}, false, {0, 0, 1, 1}},
        {"orthographic", {1, 2, -5}, {10, 20, 0}, true, {0, 0, 1, 1}},
        {"split screen right half", {0, 0, -8}, {0, 0, 0}, false, {0.5f, 0, 0.5f, 1}},
    };
    const Vec3 points[] = {{0, 0, 0}, {2, 1, 0}, {-3, 4, 6}, {0.5f, -2, -1}};
    for (const auto& s : setups) {
        Camera* c = make(s.what, s.pos, s.euler);
        c->orthographic = s.ortho;
        c->rect = s.rect;
        for (const Vec3& p : points) {
            Vec3 screen = c->worldToScreenPoint(p);
            if (screen.z <= c->nearClipPlane) continue;  // behind: not a round trip
            expectNear(c->screenToWorldPoint(screen), p, 2e-3f, s.what);
            expectNear(c->viewportToWorldPoint(c->worldToViewportPoint(p)), p, 2e-3f, s.what);
            // The ray through the point's pixel passes through the point.
            Ray r = c->screenPointToRay(screen);
            // Projects the point onto the ray: along is the distance to the spot on the ray
            // nearest to p. If that spot is p itself, the ray passes through it. This holds only
            // for a direction of unit length, which is checked below.
            Vec3 toP = p - r.origin;
            float along = glm::dot(toP, r.direction);
            expectNear(r.getPoint(along), p, 2e-3f, std::string(s.what) + " ray");
            EXPECT_NEAR(glm::length(r.direction), 1.f, 1e-5f);
        }
        SceneObject::destroy(c->gameObject());
    }
}

TEST_F(CameraTest, RayThroughTheCentreIsTheViewDirection) {
    Camera* c = make("Cam", {1, 1, 1}, {0, 45, 0});
    Ray r = c->viewportPointToRay({0.5f, 0.5f, 0});
    expectNear(r.direction, c->transform().forward(), 1e-5f, "direction");
    // The ray starts on the near plane and not at the camera's position.
    expectNear(r.origin, c->transform().position() + c->transform().forward() * c->nearClipPlane, 1e-5f, "origin");
}

TEST_F(CameraTest, ProjectionMapsNearAndFarToTheDepthRange) {
    Camera* c = make("Cam");
    c->nearClipPlane = 0.5f;
    c->farClipPlane = 100;
    // The camera sits at the origin looking along +Z, so d is the depth. Dividing by w gives the
    // normalised depth, which runs from -1 at the near plane to 1 at the far plane.
    auto ndcZ = [&](float d) {
        Vec4 clip = c->viewProjectionMatrix() * Vec4(0, 0, d, 1);
        return clip.z / clip.w;
    };
    EXPECT_NEAR(ndcZ(0.5f), -1, 1e-4f);
    EXPECT_NEAR(ndcZ(100), 1, 1e-4f);
    EXPECT_LT(ndcZ(10), ndcZ(20));
    c->nearClipPlane = -1;  // broken data does not break the maths
    c->fieldOfView = 0;
    Vec3 v = c->worldToViewportPoint({0, 0, 5});
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
}

TEST_F(CameraTest, BoxesInAndOutOfView) {
    Camera* c = make("Cam", {0, 0, 0}, {0, 0, 0});
    c->farClipPlane = 50;
    auto planes = GeometryUtility::calculateFrustumPlanes(*c);
    for (const Plane& p : planes) EXPECT_NEAR(glm::length(p.normal), 1.f, 1e-5f);
    // The visibility tests rely on this sign: a point in view has a positive distance to the
    // plane.
    EXPECT_GT(planes[4].getDistanceToPoint({0, 0, 10}), 0) << "normals face inwards";
    struct Case {
        const char* what;
        Bounds box;
        bool visible;
    };
    // At depth 10 the 16:9 view reaches about 5.77 * 16 / 9 = 10.3 units to each side. The
    // straddling box has its centre just outside, at -10.5, but reaches back in. A box of no size
    // counts as a point.
    const Case cases[] = {
        {"ahead", Bounds({0, 0, 10}, {1, 1, 1}), true},
        {"behind", Bounds({0, 0, -10}, {1, 1, 1}), false},
        {"far left", Bounds({-40, 0, 10}, {1, 1, 1}), false},
        {"straddling the left edge", Bounds({-10.5f, 0, 10}, {4, 1, 1}), true},
        {"above", Bounds({0, 30, 10}, {1, 1, 1}), false},
        {"beyond the far plane", Bounds({0, 0, 60}, {1, 1, 1}), false},
        {"across the far plane", Bounds({0, 0, 50}, {1, 1, 4}), true},
        {"around the camera", Bounds({0, 0, 0}, {2, 2, 2}), true},
        {"flat box in view", Bounds({1, 0, 5}, {0, 0, 0}), true},
    };
    for (const auto& k : cases) EXPECT_EQ(GeometryUtility::testPlanesAabb(planes, k.box), k.visible) << k.what;
}

TEST_F(CameraTest, SpheresInAndOutOfView) {
    Camera* c = make("Cam", {0, 0, 0}, {0, 0, 0});
    c->farClipPlane = 50;
    auto planes = GeometryUtility::calculateFrustumPlanes(*c);
    struct Case {
        const char* what;
        Vec3 center;
        float radius;
        bool visible;
    };
    // The big sphere behind the camera reaches z 1 and so enters the view. The one at x -12 has
    // its centre about 1.2 units outside the left plane, well within its radius of 6.
    const Case cases[] = {
        {"ahead", {0, 0, 10}, 1, true},
        {"behind", {0, 0, -10}, 1, false},
        {"behind but big enough to reach the view", {0, 0, -10}, 11, true},
        {"far left", {-40, 0, 10}, 1, false},
        {"its edge just over the left side", {-12.f, 0, 10}, 6, true},
        {"beyond the far plane", {0, 0, 60}, 1, false},
        {"across the far plane", {0, 0, 52}, 4, true},
        {"a point in view", {1, 0, 5}, 0, true},
    };
    for (const auto& k : cases)
        EXPECT_EQ(GeometryUtility::testPlanesSphere(planes, k.center, k.radius), k.visible) << k.what;
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMain) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* ui = make("UICam");
    Camera* a = make("A", {}, {}, true);
    Camera* b = make("B", {}, {}, true);
    // Both carry the tag, and the one made first wins. The untagged camera never qualifies.
    EXPECT_EQ(Camera::main(), a);
    a->setEnabled(false);
    EXPECT_EQ(Camera::main(), b);
    b->gameObject()->setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // Only the untagged camera is left: one is disabled and the other sits on an inactive object.
    EXPECT_EQ(Camera::allCamerasCount(), 1);
    a->setEnabled(true);
    ui->depth = 5;
    a->depth = -1;
    std::vector<Camera*> order;
    Camera::camerasByDepth(order);
    ASSERT_EQ(order.size(), 2u);
    // Lower depth comes first, -1 before 5, whatever the order of creation. The camera on the
    // inactive object is left out.
    EXPECT_EQ(order[0], a);
    EXPECT_EQ(order[1], ui);
    SceneObject::destroy(a->gameObject());
    w.step();
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, ImageEffectsAndDataFields) {
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "GameCamera", "tag": "MainCamera", "components": [
        {"type": "Camera", "fieldOfView": 40, "orthographic": false, "clearFlags": "SolidColor",
         "backgroundColor": [0, 0, 0, 1], "cullingMask": ["Default", "Player"],
         "imageEffects": [{"shader": "Unlit/RadialBlur", "params": {"_BlurScale": 0.02, "_Center": [0.5, 0.5, 0, 0]}}]}
    ]}]})"));
    Camera* c = Camera::main();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->fieldOfView, 40);
    EXPECT_EQ(c->clearFlags, CameraClearFlags::SolidColor);
    EXPECT_EQ(c->cullingMask, Layers::mask({"Default", "Player"}));
    ImageEffect* blur = c->findImageEffect("Unlit/RadialBlur");
    ASSERT_NE(blur, nullptr);
    EXPECT_FLOAT_EQ(blur->getFloat("_BlurScale"), 0.02f);
    EXPECT_EQ(blur->getVector("_Center"), Vec4(0.5f, 0.5f, 0, 0));
    blur->setFloat("_BlurScale", 0.05f);
    EXPECT_EQ(blur->params.size(), 2u) << "setting an existing parameter replaces it";
    // Adding a shader that is already there returns the existing effect, so a camera holds no
    // second copy of it.
    EXPECT_EQ(&c->addImageEffect("Unlit/RadialBlur"), blur);
    Camera* copy = SceneObject::create("Copy")->addComponent<Camera>();
    copy->copyFrom(*c);
    EXPECT_EQ(copy->fieldOfView, 40);
    EXPECT_NE(copy->findImageEffect("Unlit/RadialBlur"), nullptr);
    EXPECT_TRUE(c->removeImageEffect("Unlit/RadialBlur"));
    EXPECT_FALSE(c->removeImageEffect("Unlit/RadialBlur"));

    // A non-empty text means the scene was refused. An unknown layer name and a parameter that is
    // a word instead of a number or vector must both stop the load.
    EXPECT_NE(w.loadSceneError(R"({"objects": [{"name": "Bad", "components": [
        {"type": "Camera", "cullingMask": ["NoSuchLayer"]}]}]})"), "");
    EXPECT_NE(w.loadSceneError(R"({"objects": [{"name": "Bad", "components": [
        {"type": "Camera", "imageEffects": [{"shader": "X", "params": {"_A": "big"}}]}]}]})"), "");
}

TEST(CameraPlane, RaycastAndSides) {
    Plane ground({0, 1, 0}, Vec3(0, 0, 0));
    float enter = 0;
    EXPECT_TRUE(ground.raycast({{0, 5, 0}, {0, -1, 0}}, enter));
    EXPECT_FLOAT_EQ(enter, 5);
    // Pointing away from the plane and running parallel to it both count as a miss. In the
    // parallel case the direction has no part along the normal, so there is no distance to divide
    // out.
    EXPECT_FALSE(ground.raycast({{0, 5, 0}, {0, 1, 0}}, enter));
    EXPECT_FALSE(ground.raycast({{0, 5, 0}, {1, 0, 0}}, enter));
    EXPECT_TRUE(ground.getSide({0, 1, 0}));
    EXPECT_FALSE(ground.getSide({0, -1, 0}));
}

// An orthographic camera squeezed to no size (an animated zoom reaching 0)
// still gives finite points: everything lands on the centre of the view.
TEST_F(CameraTest, ZeroOrthographicSizeStaysFinite) {
    Camera* c = make("Flat", {0, 0, -10});
    c->orthographic = true;
    c->orthographicSize = 0;
    Vec3 v = c->worldToViewportPoint({0, 0, 0});
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << v.x << " " << v.y;
    EXPECT_NEAR(v.x, 0.5f, 1e-3f);
    EXPECT_NEAR(v.y, 0.5f, 1e-3f);
    // The depth does not depend on the size of the view: the camera stands at z -10, so the origin
    // is still 10 in front.
    EXPECT_NEAR(v.z, 10, 1e-4f);
    for (const Plane& p : GeometryUtility::calculateFrustumPlanes(*c))
        EXPECT_TRUE(std::isfinite(p.normal.x) && std::isfinite(p.distance));
}
