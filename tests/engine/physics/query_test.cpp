// Rays and overlap queries: exact shapes, layer masks, triggers, and objects
// changed by code since the last step.
#include <gtest/gtest.h>

#include <limits>

#include "physics_helpers.h"

using namespace eng;
using Names = std::vector<std::string>;

namespace {

// Ground (Environment, top at 0), a unit crate standing on it, an enemy
// capsule, a ball and a trigger zone; nothing is stepped.
struct QueryScene : ::testing::Test {
    // Being a member, the world exists before SetUp runs, and each test gets a new one.
    phys::World w;
    void SetUp() override {
        phys::ground();
        // Centred at 0.5 with size 1, the crate spans y 0 to 1 and x -0.5 to 0.5; the distances in
        // the tests build on this.
        phys::box("Crate", Vec3(0, 0.5f, 0), Vec3(1), "DestroyableObject");
        // Spans y 0 to 1.8 and x 2.7 to 3.3.
        phys::capsule("Foe", Vec3(3, 0, 0), 0.3f, 1.8f, "Enemy");
        phys::sphere("Ball", Vec3(-3, 0.5f, 0), 0.5f);
        // A trigger 2 wide: it spans z 4 to 6, away from the other shapes, and y -0.5 to 1.5, so
        // it also sinks into the ground.
        phys::box("Zone", Vec3(0, 0.5f, 5), Vec3(2), "Default", true);
    }
};

TEST_F(QueryScene, OverlapsUseTheExactShapes) {
    // Leaves the ground out, so the expected names are just the shapes under test. Boxes are given
    // as half extents: "box reaching both units" covers x 0.2 to 2.8, which meets the crate (up to
    // 0.5) and the foe (from 2.7).
    const LayerMask notGround = ~Layers::mask("Environment");
    struct Case {
        const char* what;
        std::function<std::vector<Collider*>()> query;
        Names expected;
    } cases[] = {
        {"sphere above the crate", [&] { return Physics::overlapSphere(Vec3(0, 1.3f, 0), 0.2f, notGround); }, {}},
        {"sphere on the crate", [&] { return Physics::overlapSphere(Vec3(0, 1.15f, 0), 0.2f, notGround); }, {"Crate"}},
        // 0.424 from the crate's top edge: inside its bounding box, outside the
        // box itself (whose edges are rounded by 0.04, so 0.44 away from here).
        {"sphere off the edge", [&] { return Physics::overlapSphere(Vec3(0.8f, 1.3f, 0), 0.41f, notGround); }, {}},
        {"sphere over the edge", [&] { return Physics::overlapSphere(Vec3(0.8f, 1.3f, 0), 0.45f, notGround); },
         {"Crate"}},
        {"box beside the crate", [&] { return Physics::overlapBox(Vec3(1.2f, 0.5f, 0), Vec3(0.15f), Quat(1, 0, 0, 0), notGround); },
         {}},
        // Turned 45° about Y its corner reaches 0.212 further out and touches the crate.
        {"turned box reaching the crate",
         [&] {
             // Unturned, this box would stop at x = 0.55, short of the crate's face at 0.5;
             // turned, its corner gets to 0.85 - 0.3 * sqrt(2), about 0.43.
             return Physics::overlapBox(Vec3(0.85f, 0.5f, 0), Vec3(0.3f), math::euler(Vec3(0, 45, 0)), notGround);
         },
         {"Crate"}},
        {"box reaching both units",
         [&] { return Physics::overlapBox(Vec3(1.5f, 0.9f, 0), Vec3(1.3f, 0.2f, 0.2f), Quat(1, 0, 0, 0), notGround); },
         {"Crate", "Foe"}},
        // The end points are the centres of the round ends: the lower end reaches 1.85 and 1.7.
        {"capsule above the foe", [&] { return Physics::overlapCapsule(Vec3(3, 2.15f, 0), Vec3(3, 3, 0), 0.3f, notGround); },
         {}},
        {"capsule into the foe", [&] { return Physics::overlapCapsule(Vec3(3, 2.0f, 0), Vec3(3, 3, 0), 0.3f, notGround); },
         {"Foe"}},
        // Beside the foe's round end: the end points' bounding boxes overlap, the shapes do not.
        {"capsule past the foe's cap",
         [&] { return Physics::overlapCapsule(Vec3(3.55f, 2.05f, 0), Vec3(4.5f, 2.05f, 0), 0.3f, notGround); },
         {}},
        {"ground test of a fighter",
         [&] { return Physics::overlapCapsule(Vec3(-3, 0.9f, 0), Vec3(-3, 0.2f, 0), 0.3f, Layers::mask("Environment")); },
         {"Ground"}},
        {"sphere through the ball and ground", [&] { return Physics::overlapSphere(Vec3(-3, 0, 0), 0.2f); },
         {"Ball", "Ground"}},
    };
    // names() sorts, so the expected lists have to be written in alphabetical order.
    for (auto& c : cases) EXPECT_EQ(phys::names(c.query()), c.expected) << c.what;
}

TEST_F(QueryScene, MasksSelectLayers) {
    Vec3 p(1.5f, 0.5f, 0);
    // As half extents around p this covers x -0.5 to 3.5 and y -0.1 to 1.1. It stops short of the
    // ball, whose nearest point is at x = -2.5, and of the zone, which starts at z = 4.
    Vec3 h(2, 0.6f, 0.5f);  // spans the crate, the foe and the ground
    Quat id(1, 0, 0, 0);
    EXPECT_EQ(phys::names(Physics::overlapBox(p, h, id)), (Names{"Crate", "Foe", "Ground"}));
    EXPECT_EQ(phys::names(Physics::overlapBox(p, h, id, Layers::mask({"Enemy", "DestroyableObject"}))),
              (Names{"Crate", "Foe"}));
    // Nothing in the scene is on Player, and a mask of 0 selects no layer at all.
    EXPECT_EQ(phys::names(Physics::overlapBox(p, h, id, Layers::mask("Player"))), Names{});
    EXPECT_EQ(phys::names(Physics::overlapBox(p, h, id, 0)), Names{});
}

TEST_F(QueryScene, TriggersAreReportedUnlessIgnored) {
    Vec3 p(0, 0.5f, 5);
    EXPECT_EQ(phys::names(Physics::overlapSphere(p, 0.1f)), Names{"Zone"});
    // The argument overrides the default for this one query.
    EXPECT_EQ(phys::names(Physics::overlapSphere(p, 0.1f, Physics::AllLayers, QueryTriggerInteraction::Ignore)),
              Names{});
    // Changes what a query does when it is given no trigger argument; an explicit Collide still
    // finds the zone.
    Physics::setQueriesHitTriggers(false);
    EXPECT_EQ(phys::names(Physics::overlapSphere(p, 0.1f)), Names{});
    EXPECT_EQ(phys::names(Physics::overlapSphere(p, 0.1f, Physics::AllLayers, QueryTriggerInteraction::Collide)),
              Names{"Zone"});
    RaycastHit hit;
    // The zone's top at y = 1.5 lies in the ray's path, so hitting the ground shows that raycasts
    // follow the setting as well.
    ASSERT_TRUE(Physics::raycast(Vec3(0, 5, 5), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.gameObject()->name(), "Ground");
}

TEST_F(QueryScene, RaycastFindsTheNearestHit) {
    RaycastHit hit;
    // The direction has length 2, yet the distance must come out as 4 (from y = 5 to the crate's
    // top at 1): it is measured in world units, not in multiples of the direction.
    ASSERT_TRUE(Physics::raycast(Vec3(0, 5, 0), Vec3(0, -2, 0), hit));
    EXPECT_EQ(hit.gameObject()->name(), "Crate");
    EXPECT_NEAR(hit.distance, 4.f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 1.f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.f, 1e-4f);
    // The crate is a collider without a Rigidbody, so the hit has no body to give.
    EXPECT_EQ(hit.rigidbody(), nullptr);

    // With the crate's layer masked out the ray passes through it and reaches the ground at y = 0,
    // 5 away.
    ASSERT_TRUE(Physics::raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), hit, 10, Layers::mask("Environment")));
    EXPECT_EQ(hit.gameObject()->name(), "Ground");
    EXPECT_NEAR(hit.distance, 5.f, 1e-3f);

    // The crate's top is 4 away, so these two lengths end just short of it and just inside it.
    EXPECT_FALSE(Physics::raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 3.9f));
    EXPECT_TRUE(Physics::raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 4.1f));
    // Sideways into the foe's capsule (radius 0.3 around x = 3).
    ASSERT_TRUE(Physics::raycast(Vec3(0, 1, 0.1f), Vec3(1, 0, 0), hit, 10, Layers::mask("Enemy")));
    // At z = 0.1 the ray meets the circle of radius 0.3 off its middle: x = 3 - sqrt(0.09 - 0.01),
    // about 2.717. At y = 1 it crosses the straight part of the capsule, between the round ends.
    EXPECT_NEAR(hit.point.x, 3.f - std::sqrt(0.09f - 0.01f), 2e-3f);
}

// The largest float used as "no limit" must find the same hits as infinity.
TEST_F(QueryScene, HugeFiniteRayLengthsHitLikeInfinity) {
    // 1e20 is far below the largest float, but its square, 1e40, no longer fits in one, so a
    // length can be finite and still overflow once it is squared.
    for (float len : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max(), 1e20f}) {
        SCOPED_TRACE(len);
        RaycastHit hit;
        ASSERT_TRUE(Physics::raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), hit, len));
        EXPECT_EQ(hit.gameObject()->name(), "Crate");
        EXPECT_NEAR(hit.distance, 4.f, 1e-3f);
        // The crate and the ground below it, so the long ray must not lose the farther hit either.
        EXPECT_EQ(Physics::raycastAll(Vec3(0, 5, 0), Vec3(0, -1, 0), len).size(), 2u);
    }
}

TEST_F(QueryScene, RaycastAllIsOrderedByDistance) {
    auto hits = Physics::raycastAll(Vec3(0, 5, 0), Vec3(0, -1, 0));
    // An ASSERT, because the indexing below needs both entries.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject()->name(), "Crate");
    EXPECT_EQ(hits[1].gameObject()->name(), "Ground");
    EXPECT_LT(hits[0].distance, hits[1].distance);
    // Runs from x = -6 to 6 at y = 0.5 and enters the ball at -3.5, the crate at -0.5 and the foe
    // at 2.7: distances 2.5, 5.5 and 8.7.
    auto through = Physics::raycastAll(Vec3(-6, 0.5f, 0), Vec3(1, 0, 0), 12, ~Layers::mask("Environment"));
    ASSERT_EQ(through.size(), 3u);
    EXPECT_EQ(through[0].gameObject()->name(), "Ball");
    EXPECT_EQ(through[1].gameObject()->name(), "Crate");
    EXPECT_EQ(through[2].gameObject()->name(), "Foe");
}

TEST_F(QueryScene, IgnoreRaycastLayerIsLeftOutByDefault) {
    // A thin pane between the ray's start and the crate, so it is the nearest hit whenever its
    // layer is included.
    phys::box("Glass", Vec3(0, 3, 0), Vec3(1, 0.1f, 1), "Ignore Raycast");
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.gameObject()->name(), "Crate");
    // An explicit mask replaces the default one, which brings the pane back in.
    ASSERT_TRUE(Physics::raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), hit, Physics::Infinity, Physics::AllLayers));
    EXPECT_EQ(hit.gameObject()->name(), "Glass");
}

// No step is taken anywhere in this test, so each query has to pick up the changes made before it
// by itself.
TEST_F(QueryScene, ObjectsMadeOrMovedByCodeAreSeenAtOnce) {
    // Created this frame, no step in between.
    auto* made = phys::box("Made", Vec3(10, 0.5f, 0), Vec3(1));
    EXPECT_EQ(phys::names(Physics::overlapSphere(Vec3(10, 0.5f, 0), 0.1f)), Names{"Made"});
    // Moved by its transform.
    made->transform().setPosition(Vec3(20, 0.5f, 0));
    EXPECT_EQ(phys::names(Physics::overlapSphere(Vec3(10, 0.5f, 0), 0.1f)), Names{});
    // The ray ends at y = 0.8, below the box's top at 1 but above the ground, so it can hit
    // nothing but the moved box.
    EXPECT_TRUE(Physics::raycast(Vec3(20, 5, 0), Vec3(0, -1, 0), 4.2f));
    // Moved through its parent.
    SceneObject* holder = phys::object("Holder", Vec3(0));
    // The holder is still at the origin, so the box stays at (20, 0.5, 0) until the holder moves
    // and carries it to z = 30.
    made->transform().setParent(&holder->transform());
    holder->transform().setPosition(Vec3(0, 0, 30));
    EXPECT_EQ(phys::names(Physics::overlapSphere(Vec3(20, 0.5f, 30), 0.1f)), Names{"Made"});
    // Deactivated and back, resized, disabled.
    made->gameObject()->setActive(false);
    EXPECT_EQ(phys::names(Physics::overlapSphere(Vec3(20, 0.5f, 30), 0.1f)), Names{});
    made->gameObject()->setActive(true);
    made->setSize(Vec3(5, 1, 1));
    // With its new size of 5 the box spans x 17.5 to 22.5; at the old size it ended at 20.5, so a
    // probe at 22 finds it only if the resize was taken in.
    EXPECT_EQ(phys::names(Physics::overlapSphere(Vec3(22, 0.5f, 30), 0.1f)), Names{"Made"});
    made->setEnabled(false);
    EXPECT_EQ(phys::names(Physics::overlapSphere(Vec3(22, 0.5f, 30), 0.1f)), Names{});
    // A rotated static collider.
    auto* plank = phys::box("Plank", Vec3(0, 3, -10), Vec3(4, 0.1f, 0.1f));
    // The turn lays the 4 long plank along z, from -12 to -8. The first probe sits near its new
    // end, the second where its end was before the turn.
    plank->transform().setEulerAngles(Vec3(0, 90, 0));
    EXPECT_EQ(phys::names(Physics::overlapSphere(Vec3(0, 3, -11.8f), 0.1f)), Names{"Plank"});
    EXPECT_EQ(phys::names(Physics::overlapSphere(Vec3(1.8f, 3, -10), 0.1f)), Names{});
}

TEST_F(QueryScene, MovedStaticColliderIsSeenAfterASteppedFrame) {
    // Steps first, so the crate has been through the simulation at its old place before it is
    // moved.
    w.steps(3);
    auto* crate = w.find("Crate")->getComponent<BoxCollider>();
    crate->transform().setPosition(Vec3(0, 0.5f, -4));
    w.steps(1);
    EXPECT_EQ(phys::names(Physics::overlapSphere(Vec3(0, 0.5f, -4), 0.1f)), Names{"Crate"});
    // The old place must be empty too: a crate found at both would mean the move left something
    // behind.
    EXPECT_EQ(phys::names(Physics::overlapSphere(Vec3(0, 0.5f, 0), 0.1f, ~Layers::mask("Environment"))), Names{});
}

TEST_F(QueryScene, BoundsFollowTransformAndScale) {
    auto* crate = w.find("Crate")->getComponent<BoxCollider>();
    Bounds b = crate->bounds();
    EXPECT_NEAR(b.center.y, 0.5f, 1e-6f);
    EXPECT_NEAR(b.size().x, 1.f, 1e-6f);
    // The scale is along the crate's own x axis, so after the quarter turn about Y the doubled
    // side lies along world z: size 1 in x and 2 in z.
    crate->transform().setLocalScale(Vec3(2, 1, 1));
    crate->transform().setEulerAngles(Vec3(0, 90, 0));
    b = crate->bounds();
    EXPECT_NEAR(b.size().x, 1.f, 1e-5f);
    EXPECT_NEAR(b.size().z, 2.f, 1e-5f);
    // z = 0.9 is inside the stretched half length of 1 but outside the original 0.5, so the shape
    // that queries test has to follow the scale, not just bounds().
    EXPECT_EQ(phys::names(Physics::overlapSphere(Vec3(0, 0.5f, 0.9f), 0.05f, ~Layers::mask("Environment"))),
              Names{"Crate"});

    auto* foe = w.find("Foe")->getComponent<CapsuleCollider>();
    b = foe->bounds();
    EXPECT_NEAR(b.min().y, 0.f, 1e-6f);
    EXPECT_NEAR(b.max().y, 1.8f, 1e-6f);
    EXPECT_NEAR(b.extents.x, 0.3f, 1e-6f);
    // The object turns about its origin, the feet, so the capsule's centre moves as well; the
    // checks below compare just the extents, half the height (0.9) along x and the radius along y.
    foe->transform().setEulerAngles(Vec3(0, 0, 90));  // lying along x
    b = foe->bounds();
    EXPECT_NEAR(b.extents.x, 0.9f, 1e-5f);
    EXPECT_NEAR(b.extents.y, 0.3f, 1e-5f);
}

TEST_F(QueryScene, BadQueriesAreLoggedAndFindNothing) {
    RaycastHit hit;
    // A zero direction, a NaN origin, a negative radius, a negative half extent and an infinite
    // end point: each is expected to log one error, which makes the five counted below.
    EXPECT_FALSE(Physics::raycast(Vec3(0, 5, 0), Vec3(0), hit));
    EXPECT_FALSE(Physics::raycast(Vec3(NAN, 5, 0), Vec3(0, -1, 0), hit));
    EXPECT_TRUE(Physics::overlapSphere(Vec3(0, 0.5f, 0), -1).empty());
    EXPECT_TRUE(Physics::overlapBox(Vec3(0, 0.5f, 0), Vec3(1, -1, 1)).empty());
    EXPECT_TRUE(Physics::overlapCapsule(Vec3(0), Vec3(INFINITY), 0.3f).empty());
    EXPECT_EQ(w.errors().size(), 5u);
    // Degenerate but meaningful: a zero radius finds what contains the point.
    EXPECT_EQ(phys::names(Physics::overlapSphere(Vec3(0, 0.5f, 0), 0, ~Layers::mask("Environment"))),
              Names{"Crate"});
    // Equal end points turn the capsule into a sphere of its radius.
    EXPECT_EQ(phys::names(Physics::overlapCapsule(Vec3(0, 0.5f, 0), Vec3(0, 0.5f, 0), 0.1f,
                                                  ~Layers::mask("Environment"))),
              Names{"Crate"});
    // Nothing lies at the start point, and a ray of length 0 gets no further.
    EXPECT_FALSE(Physics::raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 0.f));
}

TEST_F(QueryScene, CheckQueriesAnswerWhetherAnythingIsThere) {
    // Same spheres as in the overlap test: the lower edge is at 0.95, inside the crate, and then
    // at 1.1, above it.
    EXPECT_TRUE(Physics::checkSphere(Vec3(0, 1.15f, 0), 0.2f, Layers::mask("DestroyableObject")));
    EXPECT_FALSE(Physics::checkSphere(Vec3(0, 1.3f, 0), 0.2f, Layers::mask("DestroyableObject")));
    EXPECT_TRUE(Physics::checkBox(Vec3(1.5f, 0.9f, 0), Vec3(1.3f, 0.2f, 0.2f)));
    EXPECT_TRUE(Physics::checkCapsule(Vec3(3, 2.0f, 0), Vec3(3, 3, 0), 0.3f, Layers::mask("Enemy")));
    EXPECT_FALSE(Physics::checkCapsule(Vec3(3, 2.15f, 0), Vec3(3, 3, 0), 0.3f, Layers::mask("Enemy")));
    // Filled beforehand, so the call meets a vector that already has entries; the two expected are
    // the ball and the ground.
    std::vector<Collider*> out{nullptr, nullptr};
    EXPECT_EQ(Physics::overlapSphere(Vec3(-3, 0, 0), 0.2f, out), 2);  // cleared first
}

TEST(Query, CompoundBodyReportsTheChildCollider) {
    phys::World w;
    SceneObject* root = phys::object("Robot", Vec3(0, 5, 0), "Enemy");
    // The root has a body but no collider of its own; the shapes come from the two children.
    auto* rb = root->addComponent<Rigidbody>();
    rb->setUseGravity(false);
    SceneObject* head = SceneObject::create("Head", root);
    // Local to the root at y = 5, so the head's centre is at y = 6 and its top at 6.3, where the
    // ray below must hit.
    head->transform().setLocalPosition(Vec3(0, 1, 0));
    head->addComponent<SphereCollider>()->setRadius(0.3f);
    SceneObject* hand = SceneObject::create("Hand", root);
    hand->setLayer(Layers::nameToLayer("Player"));
    hand->transform().setLocalPosition(Vec3(1, 0, 0));
    hand->addComponent<BoxCollider>()->setSize(Vec3(0.2f));
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.gameObject()->name(), "Head");
    // The hit names the child that owns the collider, while its body is the root's.
    EXPECT_EQ(hit.rigidbody(), rb);
    EXPECT_NEAR(hit.point.y, 6.3f, 1e-3f);
    EXPECT_EQ(phys::names(Physics::overlapSphere(Vec3(1, 5, 0), 0.2f)), Names{"Hand"});
    // Each child answers to its own layer.
    EXPECT_EQ(phys::names(Physics::overlapSphere(Vec3(1, 5, 0), 0.2f, Layers::mask("Enemy"))), Names{});
    // At x = 1 the ray passes the head, which ends at x = 0.3, and can meet just the hand; the
    // mask is therefore checked against the hand's layer, not the root's.
    EXPECT_FALSE(Physics::raycast(Vec3(1, 10, 0), Vec3(0, -1, 0), 20, Layers::mask("Enemy")));
    EXPECT_TRUE(Physics::raycast(Vec3(1, 10, 0), Vec3(0, -1, 0), 20, Layers::mask("Player")));
}

}  // namespace
