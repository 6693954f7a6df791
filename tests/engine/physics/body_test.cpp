// Bodies under the simulation: falling, resting, walls, forces, kinematic
// moves and the pose written back to transforms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "physics_helpers.h"

using namespace eng;
using phys::Step;

namespace {

TEST(Body, FallsUnderGravityForOneSecond) {
    phys::World w;
    auto* rb = phys::body(phys::sphere("Ball", Vec3(0, 0, 0), 0.5f));
    EXPECT_EQ(Physics::gravity(), Vec3(0, -9.81f, 0));
    // 50 steps of 0.02 s give y = -9.81 × 0.02² × (50 × 51 / 2) = -5.00, about 0.10 below the
    // formula, which the tolerance of 0.15 has to cover. The velocity has no such error: 50 × 0.02
    // × 9.81 is the full 9.81.
    w.seconds(1.f);
    // Free fall: y = -g t² / 2 = -4.905 (semi-implicit steps land a little lower).
    EXPECT_NEAR(rb->transform().position().y, -4.905f, 0.15f);
    EXPECT_NEAR(rb->velocity().y, -9.81f, 0.01f);
    EXPECT_NEAR(rb->transform().position().x, 0.f, 1e-5f);
}

TEST(Body, RestsOnTheGroundWithoutJitterOrDrift) {
    phys::World w;
    phys::ground();
    // The capsule's origin is at its feet, so it starts 2 cm above the ground and should come to
    // rest at y = 0.
    auto* rb = phys::body(phys::capsule("Fighter", Vec3(1, 0.02f, 2), 0.3f, 1.8f, "Player"));
    w.seconds(0.5f);
    Vec3 settled = rb->transform().position();
    EXPECT_NEAR(settled.y, 0.f, 0.02f);
    // The band starts at the settled height, so a slow sink counts as much as a bounce. Drift is
    // taken from the spawn point (1, 2), not from the settled pose, so a sideways slip while
    // landing counts too.
    float lowest = settled.y, highest = settled.y, drift = 0;
    for (int i = 0; i < 250; ++i) {  // 5 s
        w.steps(1);
        Vec3 p = rb->transform().position();
        lowest = std::min(lowest, p.y);
        highest = std::max(highest, p.y);
        drift = std::max(drift, glm::length(Vec2(p.x - 1, p.z - 2)));
    }
    EXPECT_LT(highest - lowest, 2e-3f);
    EXPECT_LT(drift, 1e-4f);
    EXPECT_NEAR(rb->velocity().y, 0.f, 0.05f);
}

TEST(Body, WalkingIntoAWallStopsAtIt) {
    phys::World w;
    phys::ground();
    phys::box("Wall", Vec3(3, 1, 0), Vec3(1, 2, 4), "Environment");  // face at x = 2.5
    auto* cap = phys::capsule("Fighter", Vec3(0, 0, 0), 0.3f, 1.8f, "Player");
    auto* rb = phys::body(cap);
    cap->gameObject()->addComponent<phys::Walker>()->velocity = Vec3(4, 0, 0);
    // Unhindered, 4 units per second would carry it to x = 8, so a stop near 2.5 - 0.3 = 2.2 can
    // only come from the wall.
    w.seconds(2.f);
    float x = rb->transform().position().x;
    EXPECT_GT(x, 2.1f);
    EXPECT_LE(x, 2.2f + 0.01f);  // capsule radius 0.3 against the face
    w.seconds(1.f);
    EXPECT_NEAR(rb->transform().position().x, x, 0.01f);  // keeps pressing, goes nowhere
    EXPECT_NEAR(rb->transform().position().y, 0.f, 0.03f);
}

// The four modes differ in whether the push is divided by the mass and multiplied by the step.
// With mass 2, push 10 and a step of 0.02 s the expected speeds are 0.1, 0.2, 5 and 10, far enough
// apart that no mode can pass for another.
TEST(Body, ForceModesChangeVelocityByMassAndTime) {
    struct Case {
        ForceMode mode;
        float expectedVx;  // after one step, mass 2, push 10
    } cases[] = {
        {ForceMode::Force, 10.f / 2.f * Step},
        {ForceMode::Acceleration, 10.f * Step},
        {ForceMode::Impulse, 10.f / 2.f},
        {ForceMode::VelocityChange, 10.f},
    };
    for (auto& c : cases) {
        // A fresh world for each case keeps the speed gained in one mode out of the next.
        phys::World w;
        auto* rb = phys::body(phys::sphere("Ball", Vec3(0), 0.5f));
        rb->setMass(2);
        rb->setUseGravity(false);
        // The step before the push puts the body into the simulation, so this covers forces on a
        // live body; the next test covers a force added before any step.
        w.steps(1);
        rb->addForce(Vec3(10, 0, 0), c.mode);
        w.steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expectedVx, 1e-4f) << static_cast<int>(c.mode);
        w.steps(1);  // a force acts for one step only
        EXPECT_NEAR(rb->velocity().x, c.expectedVx, 1e-4f) << static_cast<int>(c.mode);
    }
}

TEST(Body, ForceBeforeTheBodyExistsIsKept) {
    phys::World w;
    auto* rb = phys::body(phys::sphere("Ball", Vec3(0), 0.5f));
    rb->setUseGravity(false);
    rb->addForce(Vec3(0, 0, 3), ForceMode::VelocityChange);  // before the first step
    // Reading the velocity and writing it back must neither drop the waiting push nor count it
    // twice: z has to end at 3, not 0 or 6.
    rb->setVelocity(rb->velocity() + Vec3(1, 0, 0));
    w.steps(1);
    EXPECT_NEAR(rb->velocity().z, 3.f, 1e-5f);
    EXPECT_NEAR(rb->velocity().x, 1.f, 1e-5f);
}

TEST(Body, WithoutGravityAndWithFrozenAxesItHolds) {
    phys::World w;
    auto* rb = phys::body(phys::sphere("Ball", Vec3(0, 5, 0), 0.5f));
    rb->setUseGravity(false);
    // The x part of the velocity below has to be dropped, while z stays free and covers 1 unit in
    // the second.
    rb->setConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation);
    rb->setVelocity(Vec3(3, 0, 1));
    w.seconds(1.f);
    Vec3 p = rb->transform().position();
    EXPECT_NEAR(p.y, 5.f, 1e-5f);
    EXPECT_NEAR(p.x, 0.f, 1e-5f);
    EXPECT_NEAR(p.z, 1.f, 0.02f);
    // Y is not frozen, so gravity switched on for a live body must act: 25 steps drop it by about
    // 1.27, from 5 to roughly 3.7.
    rb->setUseGravity(true);
    w.seconds(0.5f);
    EXPECT_LT(rb->transform().position().y, 4.f);
}

TEST(Body, FreezeRotationKeepsAFighterUprightWhenPushedOffCentre) {
    phys::World w;
    phys::ground();
    auto* rb = phys::body(phys::capsule("Fighter", Vec3(0), 0.3f, 1.8f), true);
    w.steps(5);
    // Spin about x and z is what would tip the capsule over; a spin about y alone would leave it
    // upright.
    rb->setAngularVelocity(Vec3(5, 0, 5));
    rb->addForce(Vec3(50, 0, 0), ForceMode::Impulse);
    w.seconds(0.5f);
    // Quat takes w first, so (1, 0, 0, 0) is no rotation. The angle to it also shows a turn about
    // the vertical, not just a tilt.
    EXPECT_NEAR(math::angle(rb->transform().rotation(), Quat(1, 0, 0, 0)), 0.f, 1e-3f);
}

TEST(Body, DragSlowsAMovingBody) {
    phys::World w;
    auto* rb = phys::body(phys::sphere("Ball", Vec3(0), 0.5f));
    rb->setUseGravity(false);
    rb->setDrag(1.f);
    rb->setVelocity(Vec3(10, 0, 0));
    // The formula gives 10 × (1 / 1.02)^50 = 3.72. Scaling by (1 - drag × dt) instead would give
    // 10 × 0.98^50 = 3.64, which the tolerance of 0.05 tells apart.
    w.steps(50);
    // v × (1 / (1 + drag × dt))^steps
    EXPECT_NEAR(rb->velocity().x, 10.f * std::pow(1.f / (1.f + Step), 50.f), 0.05f);
}

TEST(Body, KinematicBodyMovedByMovePositionPushesADynamicOne) {
    phys::World w;
    auto* pusherBox = phys::box("Pusher", Vec3(0, 0.5f, 0), Vec3(1, 1, 1));
    auto* pusher = phys::body(pusherBox);
    pusher->setIsKinematic(true);
    auto* crate = phys::body(phys::box("Crate", Vec3(1.5f, 0.5f, 0), Vec3(1, 1, 1)));
    crate->setUseGravity(false);
    // The faces start 0.5 apart (0.5 and 1.0), so at 0.04 per step the pusher reaches the crate at
    // about the 13th step and pushes it for the rest.
    for (int i = 1; i <= 50; ++i) {
        pusher->movePosition(Vec3(0.04f * static_cast<float>(i), 0.5f, 0));  // 2 units per second
        w.steps(1);
    }
    // The last target is 50 × 0.04 = 2. With half a unit of each box between the centres the crate
    // must be near x = 3 or beyond, and 2.9 leaves room for a slight overlap.
    EXPECT_NEAR(pusher->transform().position().x, 2.f, 1e-4f);
    EXPECT_GT(crate->transform().position().x, 2.9f);  // kept in front of the pusher
    // The crate must have gained speed from the contact, not merely been shifted out of the
    // overlap.
    EXPECT_GT(crate->velocity().x, 0.5f);
}

TEST(Body, KinematicBodyFollowsItsTransformAndIgnoresGravity) {
    phys::World w;
    auto* rb = phys::body(phys::sphere("Lift", Vec3(0, 2, 0), 0.5f));
    rb->setIsKinematic(true);
    w.seconds(0.5f);
    EXPECT_NEAR(rb->transform().position().y, 2.f, 1e-6f);
    rb->transform().setPosition(Vec3(4, 2, 0));
    // No step runs between the move and this query, so queries have to see a transform change at
    // once.
    EXPECT_EQ(phys::names(Physics::overlapSphere(Vec3(4, 2, 0), 0.1f)), std::vector<std::string>{"Lift"});
    // Switching to dynamic lets it fall; back to kinematic holds it again.
    rb->setIsKinematic(false);
    // 25 steps of falling take it about 1.27 down, from 2 to roughly 0.73; this world has no
    // ground to stop it.
    w.seconds(0.5f);
    float y = rb->transform().position().y;
    EXPECT_LT(y, 1.f);
    // The body falls at about 4.9 units per second here. That speed must not carry over, or y
    // would change during the next half second.
    rb->setIsKinematic(true);
    w.seconds(0.5f);
    EXPECT_NEAR(rb->transform().position().y, y, 1e-5f);
}

TEST(Body, TransformMovedByCodeTeleportsADynamicBody) {
    phys::World w;
    auto* rb = phys::body(phys::sphere("Ball", Vec3(0, 3, 0), 0.5f));
    w.seconds(0.3f);
    rb->transform().setPosition(Vec3(10, 3, 0));
    // The fall so far has built up about 2.9 units per second. Without this reset the step below
    // would drop the ball some 0.06 further than the check allows.
    rb->setVelocity(Vec3(0));
    w.steps(1);
    EXPECT_NEAR(rb->transform().position().x, 10.f, 1e-5f);
    // One step from rest: the speed becomes 9.81 × 0.02 first and then moves the ball for 0.02 s,
    // so y = 3 - 0.0039.
    EXPECT_NEAR(rb->transform().position().y, 3.f - 9.81f * Step * Step, 1e-4f);
}

TEST(Body, ChildBodiesAreWrittenAfterTheirParents) {
    // A dynamic body under a dynamic body keeps its own world pose.
    phys::World w;
    auto* parent = phys::body(phys::sphere("Parent", Vec3(0, 0, 0), 0.5f));
    parent->setUseGravity(false);
    parent->setVelocity(Vec3(1, 0, 0));
    SceneObject* kid = SceneObject::create("Kid", parent->gameObject());
    kid->transform().setLocalPosition(Vec3(0, 0, 5));
    kid->addComponent<SphereCollider>()->setRadius(0.5f);
    auto* child = kid->addComponent<Rigidbody>();
    child->setUseGravity(false);
    w.seconds(1.f);
    EXPECT_NEAR(parent->transform().position().x, 1.f, 0.02f);
    // The parent has moved 1 unit, so holding world x = 0 means a local x near -1. If the kid's
    // pose were written before the parent's, the parent's move of 0.02 in a step would carry the
    // kid along, far over this tolerance.
    EXPECT_NEAR(kid->transform().position().x, 0.f, 1e-4f);
    EXPECT_NEAR(kid->transform().position().z, 5.f, 1e-4f);
}

TEST(Body, CollidersOnChildrenMoveWithTheBody) {
    phys::World w;
    phys::ground();
    SceneObject* root = phys::object("Cart", Vec3(0, 2, 0));
    auto* rb = root->addComponent<Rigidbody>();
    // The wheel sits 1 unit to the side of the origin, so a cart free to turn would tip over
    // instead of settling level.
    rb->setFreezeRotation(true);
    SceneObject* wheel = SceneObject::create("Wheel", root);
    // The wheel's lowest point is 0.5 + 0.5 = 1 below the root, which is why the root comes to
    // rest at y = 1.
    wheel->transform().setLocalPosition(Vec3(1, -0.5f, 0));
    auto* wheelCol = wheel->addComponent<SphereCollider>();
    wheelCol->setRadius(0.5f);
    SceneObject* sensor = SceneObject::create("Sensor", root);
    auto* sensorCol = sensor->addComponent<SphereCollider>();
    // Centred on the root, the sensor reaches down to 2 - 2 = 0 at the start and 1 below the
    // ground at rest. It stays in contact as the cart sinks, so a single Enter is expected.
    sensorCol->setRadius(2);
    sensorCol->setIsTrigger(true);
    auto* probe = sensor->addComponent<phys::ContactProbe>();
    EXPECT_EQ(wheelCol->attachedRigidbody(), rb);
    EXPECT_EQ(sensorCol->attachedRigidbody(), rb);
    w.seconds(2.f);
    // The wheel (the only solid) carries the cart: its bottom rests on y = 0.
    EXPECT_NEAR(root->transform().position().y, 1.f, 0.03f);
    EXPECT_NEAR(wheel->transform().position().x, 1.f, 1e-4f);
    // The trigger moved along and now touches the ground, but not its own body.
    EXPECT_EQ(probe->count("Enter:Ground"), 1);
    EXPECT_EQ(probe->count("Enter:Wheel"), 0);
    // Without the body the colliders become static where they are.
    SceneObject::destroy(rb);
    w.steps(2);
    EXPECT_EQ(wheelCol->attachedRigidbody(), nullptr);
    // The sensor also covers this point (1.12 from its centre, radius 2), so triggers are ignored
    // to leave the wheel as the one answer.
    EXPECT_EQ(phys::names(Physics::overlapSphere(Vec3(1, 0.5f, 0), 0.1f, Physics::AllLayers,
                                                 QueryTriggerInteraction::Ignore)),
              std::vector<std::string>{"Wheel"});
}

TEST(Body, BodyAddedByCodeTakesOverAStaticCollider) {
    phys::World w;
    phys::ground();
    auto* col = phys::sphere("Crate", Vec3(0, 3, 0), 0.5f);
    w.seconds(0.5f);
    EXPECT_EQ(col->attachedRigidbody(), nullptr);
    EXPECT_NEAR(col->transform().position().y, 3.f, 1e-6f);
    auto* rb = phys::body(col);
    // The collider must know its new body at once, before any step has run.
    EXPECT_EQ(col->attachedRigidbody(), rb);
    w.seconds(1.5f);
    EXPECT_NEAR(col->transform().position().y, 0.5f, 0.02f);
    // Moving the shape within the body lifts the body's origin off the ground.
    col->setCenter(Vec3(0, 0.5f, 0));
    // The shift puts the sphere's centre at y = 1. It falls back to 0.5, the radius, which leaves
    // the origin at y = 0.
    w.seconds(1.f);
    EXPECT_NEAR(col->transform().position().y, 0.f, 0.02f);
    EXPECT_NEAR(col->worldCenter().y, 0.5f, 0.02f);
    // A dynamic body told to movePosition is placed there.
    rb->movePosition(Vec3(5, 0.f, 0));
    w.steps(1);
    EXPECT_NEAR(rb->transform().position().x, 5.f, 1e-5f);
}

TEST(Body, ScaleAppliesToShapes) {
    phys::World w;
    phys::ground();
    auto* col = phys::sphere("Ball", Vec3(0, 3, 0), 0.5f);
    col->transform().setLocalScale(Vec3(2, 2, 2));
    auto* rb = phys::body(col);
    w.seconds(2.f);
    EXPECT_NEAR(rb->transform().position().y, 1.f, 0.02f);  // radius 0.5 × 2
    EXPECT_NEAR(col->bounds().size().x, 2.f, 1e-5f);
    // Shrinking a resting ball leaves its centre at y = 1 and its lowest point at 0.5, so it has
    // to drop another half unit. This shows that a scale change reaches the shape of a live body.
    col->transform().setLocalScale(Vec3(1));
    w.seconds(1.f);
    EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.02f);
}

TEST(Body, SleepingIsOffUnlessAllowed) {
    phys::World w;
    phys::ground();
    auto* fighter = phys::body(phys::sphere("Fighter", Vec3(-2, 0.5f, 0), 0.5f));
    auto* crate = phys::body(phys::sphere("Crate", Vec3(2, 0.5f, 0), 0.5f));
    crate->setAllowSleep(true);
    // The wait has to outlast the time a body must lie still before it may sleep; shortening it
    // can fail the crate's check below.
    w.seconds(4.f);
    EXPECT_FALSE(fighter->isSleeping());
    EXPECT_TRUE(crate->isSleeping());
    crate->setVelocity(Vec3(0, 3, 0));  // waking by code
    // Checked before any step: setting the velocity itself wakes the body.
    EXPECT_FALSE(crate->isSleeping());
    w.steps(2);
    // Two steps at just under 3 units per second lift it from 0.5 to about 0.61; a body still
    // asleep would stay at 0.5.
    EXPECT_GT(crate->transform().position().y, 0.55f);
}

TEST(Body, LoadsFromSceneData) {
    phys::World w;
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [
        {"name": "Fighter", "layer": "Player", "position": [0, 1, 0], "components": [
            {"type": "Rigidbody", "mass": 70, "drag": 0.5, "constraints": ["FreezeRotation", "FreezePositionZ"],
             "useGravity": false},
            {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0], "friction": 0}]},
        {"name": "Sensor", "components": [{"type": "SphereCollider", "radius": 2, "isTrigger": true}]},
        {"name": "Wall", "components": [{"type": "BoxCollider", "size": [1, 2, 3], "center": [0, 1, 0]}]}
    ]})"));
    auto* rb = w.find("Fighter")->getComponent<Rigidbody>();
    auto* cap = w.find("Fighter")->getComponent<CapsuleCollider>();
    // The checks below dereference both pointers, so a missing component has to end the test here.
    ASSERT_TRUE(rb && cap);
    EXPECT_FLOAT_EQ(rb->mass(), 70.f);
    EXPECT_FLOAT_EQ(rb->drag(), 0.5f);
    EXPECT_TRUE(rb->freezeRotation());
    // The names in the JSON list are combined into one set of flags, so the second name must not
    // replace the first.
    EXPECT_EQ(rb->constraints(), RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionZ);
    EXPECT_FALSE(rb->useGravity());
    EXPECT_FLOAT_EQ(cap->radius(), 0.3f);
    EXPECT_FLOAT_EQ(cap->friction(), 0.f);
    EXPECT_EQ(cap->center(), Vec3(0, 0.9f, 0));
    EXPECT_TRUE(w.find("Sensor")->getComponent<SphereCollider>()->isTrigger());
    EXPECT_EQ(w.find("Wall")->getComponent<BoxCollider>()->size(), Vec3(1, 2, 3));
    EXPECT_TRUE(w.errors().empty());
}

TEST(Body, BrokenDataFailsTheLoadWithTheField) {
    // The component is JSON spliced into an object named "Thing". The expected text is the field
    // at fault or, for an unknown constraint, the unknown name itself.
    struct Case {
        const char* component;
        const char* expected;
    } cases[] = {
        {R"({"type": "Rigidbody", "mass": 0})", "mass"},
        {R"({"type": "Rigidbody", "mass": "heavy"})", "mass"},
        {R"({"type": "Rigidbody", "constraints": ["FreezeEverything"]})", "FreezeEverything"},
        {R"({"type": "SphereCollider", "radius": -1})", "radius"},
        {R"({"type": "BoxCollider", "size": [1, -2, 1]})", "size"},
        {R"({"type": "CapsuleCollider", "height": [1]})", "height"},
    };
    for (auto& c : cases) {
        phys::World w;
        std::string err = w.loadSceneError(std::string(R"({"objects": [{"name": "Thing", "components": [)") +
                                           c.component + "]}]}");
        EXPECT_NE(err.find(c.expected), std::string::npos) << c.component << " -> " << err;
        EXPECT_NE(err.find("Thing"), std::string::npos) << err;
        // A failed load must leave nothing behind in the physics world.
        EXPECT_EQ(w.physics().bulletObjectCount(), 0);
    }
}

TEST(Body, BadValuesFromCodeAreLoggedAndIgnored) {
    phys::World w;
    auto* col = phys::sphere("Ball", Vec3(0), 0.5f);
    auto* rb = phys::body(col);
    rb->setMass(-3);
    rb->setVelocity(Vec3(NAN, 0, 0));
    rb->addForce(Vec3(INFINITY, 0, 0));
    col->setRadius(-1);
    w.steps(2);
    // The rejected value leaves the earlier one in place: 1 is the mass of a body that was never
    // given one, and 0.5 is the radius the ball was made with.
    EXPECT_FLOAT_EQ(rb->mass(), 1.f);
    EXPECT_FLOAT_EQ(col->radius(), 0.5f);
    EXPECT_TRUE(std::isfinite(rb->transform().position().x));
    // One message for each of the four bad calls. The steps in between must not report them again.
    EXPECT_EQ(w.errors().size(), 4u);
}

// A free body with three different moments of inertia: spun about one of its
// axes it keeps its spin; spun off them it precesses (its angular velocity
// turns while no torque acts), which only the solver's gyroscopic term gives.
struct SpinCase {
    // Becomes part of the test's name, so it may hold only letters and digits and must differ from
    // the other cases.
    const char* name;
    Vec3 spin;     // radians per second, the box's axes are the world's at the start
    bool precesses;
};

class Spin : public ::testing::TestWithParam<SpinCase> {};

TEST_P(Spin, AFreeBoxPrecessesOnlyWhenSpunOffItsAxes) {
    const SpinCase& c = GetParam();
    phys::World w;
    // The moments about x, y and z go as the squares of the other two edges: 0.16 + 1 = 1.16, 4 +
    // 1 = 5 and 4 + 0.16 = 4.16. With no ground and no gravity, nothing applies a torque.
    auto* rb = phys::body(phys::box("Plate", Vec3(0, 5, 0), Vec3(2, 0.4f, 1)), false);
    rb->setUseGravity(false);
    w.steps(1);
    rb->setAngularVelocity(c.spin);
    w.seconds(1.f);
    const Vec3 now = rb->angularVelocity();
    // Both spins are normalised, so a loss of speed does not count as a turn. Rounding can push
    // the dot product just past 1, where acos gives NaN and both comparisons below would fail; the
    // clamp prevents that.
    const float turned = std::acos(std::clamp(glm::dot(glm::normalize(now), glm::normalize(c.spin)), -1.f, 1.f));
    if (c.precesses)
        EXPECT_GT(turned, 0.1f) << "the spin kept its direction: no gyroscopic term";
    else
        EXPECT_LT(turned, 1e-3f) << "a spin about an axis of the box turned";
}

// The two steady cases spin about x and y, the axes of the smallest and the largest moment, where
// a small error stays small. About z, the middle one, rounding could grow into a tumble, so a
// steady case there would not be reliable.
INSTANTIATE_TEST_SUITE_P(Cases, Spin,
                         ::testing::Values(SpinCase{"AboutItsLongAxis", {3, 0, 0}, false},
                                           SpinCase{"AboutItsThinAxis", {0, 3, 0}, false},
                                           SpinCase{"OffItsAxes", {2, 3, 1}, true},
                                           SpinCase{"NearlyAboutItsLongAxis", {3, 0.3f, 0}, true}),
                         [](const ::testing::TestParamInfo<SpinCase>& i) { return std::string(i.param.name); });

}  // namespace
