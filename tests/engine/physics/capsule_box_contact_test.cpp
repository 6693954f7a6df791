// The capsule–box contacts of the step against Bullet's own (iterated)
// answer for the same pair: the same number of points, the same separation,
// normal and point, in both orders of the pair, for upright, tilted and lying
// capsules over faces, edges and corners of turned, scaled and thin boxes,
// and exactly Bullet's answer off the upward faces (walls, edges, corners)
// and where the cores overlap (deep inside).
#include <gtest/gtest.h>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics/capsule_box_contact.h"
#include "physics_helpers.h"

namespace {

struct ContactCase {
    const char* name;
    btVector3 capsuleAt;
    btVector3 capsuleTurn;  // Euler angles, degrees (about x, y, z)
    int upAxis;             // 0, 1, 2: the capsule's long axis
    btScalar radius, height;
    btVector3 boxAt;
    btVector3 boxTurn;
    btVector3 boxHalf;
    bool capsuleFirst;
    int points;             // 0 or 1 after one pass
    bool pointAlongFace;    // the nearest points form a stretch: only the depth of the point is compared
    bool iterated;          // off an upward face (walls, edges, corners) or cores overlapping: Bullet's own answer
};

std::ostream& operator<<(std::ostream& os, const ContactCase& c) { return os << c.name; }

btTransform pose(const btVector3& at, const btVector3& turnDeg) {
    const btScalar k = SIMD_PI / 180;
    btQuaternion q;
    q.setEulerZYX(turnDeg.z() * k, turnDeg.y() * k, turnDeg.x() * k);
    return btTransform(q, at);
}

std::unique_ptr<btConvexShape> capsuleShape(const ContactCase& c) {
    switch (c.upAxis) {
        case 0: return std::make_unique<btCapsuleShapeX>(c.radius, c.height);
        case 2: return std::make_unique<btCapsuleShapeZ>(c.radius, c.height);
        default: return std::make_unique<btCapsuleShape>(c.radius, c.height);
    }
}

struct Point {
    btScalar distance;
    btVector3 normalOnB, onB;
};

// One pass of the dispatcher's algorithm for the pair, as the world's step
// runs it; what the pair's manifold then holds, and whether Bullet's own
// convex algorithm answered.
struct Pass {
    std::vector<Point> points;
    bool bulletsAlgorithm = false;
};

Pass run(const ContactCase& c, bool withExactContacts) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    eng::physics_detail::CapsuleBoxContacts contacts;
    if (withExactContacts) contacts.install(dispatcher);
    auto cap = capsuleShape(c);
    btBoxShape box(c.boxHalf);
    btCollisionObject co, bo;
    co.setCollisionShape(cap.get());
    co.setWorldTransform(pose(c.capsuleAt, c.capsuleTurn));
    bo.setCollisionShape(&box);
    bo.setWorldTransform(pose(c.boxAt, c.boxTurn));
    btCollisionObjectWrapper cw(nullptr, cap.get(), &co, co.getWorldTransform(), -1, -1);
    btCollisionObjectWrapper bw(nullptr, &box, &bo, bo.getWorldTransform(), -1, -1);
    const btCollisionObjectWrapper* w0 = c.capsuleFirst ? &cw : &bw;
    const btCollisionObjectWrapper* w1 = c.capsuleFirst ? &bw : &cw;
    btCollisionAlgorithm* algo = dispatcher.findAlgorithm(w0, w1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    Pass pass;
    pass.bulletsAlgorithm = dynamic_cast<btConvexConvexAlgorithm*>(algo) != nullptr;
    btManifoldResult result(w0, w1);
    btDispatcherInfo info;
    algo->processCollision(w0, w1, info, &result);
    btManifoldArray manifolds;
    algo->getAllContactManifolds(manifolds);
    for (int m = 0; m < manifolds.size(); ++m) {
        const btPersistentManifold* pm = manifolds[m];
        const bool flip = pm->getBody0() != w0->getCollisionObject();  // the manifold's own order
        for (int i = 0; i < pm->getNumContacts(); ++i) {
            const btManifoldPoint& p = pm->getContactPoint(i);
            // As seen by the pair: B is w1.
            pass.points.push_back(flip ? Point{p.getDistance(), -p.m_normalWorldOnB, p.getPositionWorldOnA()}
                                       : Point{p.getDistance(), p.m_normalWorldOnB, p.getPositionWorldOnB()});
        }
    }
    algo->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(algo);
    return pass;
}

class CapsuleBoxContact : public ::testing::TestWithParam<ContactCase> {};

TEST_P(CapsuleBoxContact, AgreesWithBulletsIteratedAnswer) {
    const ContactCase& c = GetParam();
    const Pass bullet = run(c, false);
    const Pass exact = run(c, true);
    ASSERT_TRUE(bullet.bulletsAlgorithm);
    EXPECT_FALSE(exact.bulletsAlgorithm) << "the pair is answered by the capsule–box contacts";
    ASSERT_EQ(bullet.points.size(), static_cast<size_t>(c.points)) << "the case is what it says";
    ASSERT_EQ(exact.points.size(), bullet.points.size());
    for (size_t i = 0; i < exact.points.size(); ++i) {
        const Point& e = exact.points[i];
        const Point& b = bullet.points[i];
        if (c.iterated) {  // the very same answer, not a near one
            EXPECT_EQ(e.distance, b.distance);
            EXPECT_EQ(e.normalOnB, b.normalOnB);
            EXPECT_EQ(e.onB, b.onB);
            continue;
        }
        EXPECT_NEAR(e.distance, b.distance, 2e-4);
        EXPECT_NEAR(e.normalOnB.length(), 1, 1e-5);
        EXPECT_LT((e.normalOnB - b.normalOnB).length(), 2e-3)
            << "normal (" << e.normalOnB.x() << ", " << e.normalOnB.y() << ", " << e.normalOnB.z() << ") against ("
            << b.normalOnB.x() << ", " << b.normalOnB.y() << ", " << b.normalOnB.z() << ")";
        if (c.pointAlongFace)
            EXPECT_NEAR(e.onB.dot(b.normalOnB), b.onB.dot(b.normalOnB), 2e-3);
        else
            EXPECT_LT((e.onB - b.onB).length(), 3e-3)
                << "point (" << e.onB.x() << ", " << e.onB.y() << ", " << e.onB.z() << ") against (" << b.onB.x()
                << ", " << b.onB.y() << ", " << b.onB.z() << ")";
    }
}

const btVector3 kFloor(5, 0.5, 5);  // a floor slab, its top at y = 0 when centred at y = -0.5
const btVector3 kUnder(0, -0.5, 0);
const btVector3 kNoTurn(0, 0, 0);

INSTANTIATE_TEST_SUITE_P(
    Pairs, CapsuleBoxContact,
    ::testing::Values(
        // A unit's capsule (radius 0.35, 1.1 between the centres) standing on the floor.
        ContactCase{"StandingJustAbove", {0, 0.9 + 0.005, 0}, kNoTurn, 1, 0.35, 1.1, kUnder, kNoTurn, kFloor, true, 1, false, false},
        ContactCase{"StandingSunkIn", {0, 0.9 - 0.03, 0}, kNoTurn, 1, 0.35, 1.1, kUnder, kNoTurn, kFloor, true, 1, false, false},
        ContactCase{"StandingSunkInBoxFirst", {0, 0.9 - 0.03, 0}, kNoTurn, 1, 0.35, 1.1, kUnder, kNoTurn, kFloor, false, 1, false, false},
        ContactCase{"StandingClearAbove", {0, 0.9 + 0.2, 0}, kNoTurn, 1, 0.35, 1.1, kUnder, kNoTurn, kFloor, true, 0, false, false},
        ContactCase{"TiltedOverTheEdge", {4.746, 0.721, 0.5}, {0, 0, 40}, 1, 0.35, 1.1, kUnder, kNoTurn, kFloor, true, 1, false, true},
        ContactCase{"TiltedOverTheEdgeBoxFirst", {4.746, 0.721, 0.5}, {0, 0, 40}, 1, 0.35, 1.1, kUnder, kNoTurn, kFloor, false, 1, false, true},
        ContactCase{"OffTheCorner", {5.2, 0.1, 5.2}, {20, 0, -30}, 1, 0.3, 1.0, kUnder, kNoTurn, kFloor, true, 1, false, true},
        ContactCase{"AgainstTheSide", {5.34, 0.2, 1}, kNoTurn, 1, 0.35, 1.1, kUnder, kNoTurn, kFloor, true, 1, true, true},
        ContactCase{"LyingOnTheTop", {1, 0.34, 0}, kNoTurn, 0, 0.35, 1.1, kUnder, kNoTurn, kFloor, true, 1, true, false},
        ContactCase{"LyingAcrossBoxFirst", {1, 0.345, 0}, kNoTurn, 2, 0.35, 1.1, kUnder, kNoTurn, kFloor, false, 1, true, false},
        // Lying beside a corner, crossing past its upright edge: the nearest
        // point is inside the capsule's length, not at an end.
        ContactCase{"LyingPastAnUprightEdge", {5.1, -0.5, 5.1}, {0, 45, 0}, 0, 0.2, 1.1, kUnder, kNoTurn, kFloor, true, 1, false, true},
        ContactCase{"LyingPastAnUprightEdgeBoxFirst", {5.1, -0.5, 5.1}, {0, 45, 0}, 0, 0.2, 1.1, kUnder, kNoTurn, kFloor, false, 1, false, true},
        // A 4 × 1 × 2 block turned about two axes, the capsule leaning on it.
        ContactCase{"LeaningOnATurnedBlock", {1.2, 1.55, 0.3}, {10, 0, 25}, 1, 0.35, 1.1, {0, 0, 0}, {0, 30, 12}, {2, 0.5, 1}, true, 1, false, false},
        ContactCase{"LeaningOnATurnedBlockBoxFirst", {1.2, 1.55, 0.3}, {10, 0, 25}, 1, 0.35, 1.1, {0, 0, 0}, {0, 30, 12}, {2, 0.5, 1}, false, 1, false, false},
        // A thin plate: its margin is cut to a tenth of its thickness.
        ContactCase{"StandingOnAThinPlate", {0.5, 0.9 + 0.02 - 0.01, 0}, kNoTurn, 1, 0.35, 1.1, {0, 0, 0}, kNoTurn, {1, 0.02, 1}, true, 1, false, false},
        // Deep inside: the capsule's core crosses the box, Bullet's iteration answers.
        ContactCase{"CoreInsideTheBox", {0, 0.2, 0}, {0, 0, 15}, 1, 0.35, 1.1, kUnder, kNoTurn, kFloor, true, 1, false, true},
        ContactCase{"CoreInsideTheBoxBoxFirst", {0, 0.2, 0}, {0, 0, 15}, 1, 0.35, 1.1, kUnder, kNoTurn, kFloor, false, 1, false, true}),
    [](const ::testing::TestParamInfo<ContactCase>& i) { return std::string(i.param.name); });

}  // namespace

// In a world: a character resting on the floor stays where it was put.
// Bullet's iterated contact left its normal slightly tilted, and with no
// friction the character crept sideways, ever faster (8 cm in two minutes
// here, about 0.3 m for a level's enemies, enough to walk into sight).

namespace {

TEST(Resting, ACharacterOnTheFloorStaysPut) {
    phys::World w;
    phys::ground();
    eng::CapsuleCollider* c = phys::capsule("Unit", eng::Vec3(2, 0, -1.5f), 0.35f, 1.8f, "Default");
    c->setFriction(0);
    phys::body(c)->setMass(70);
    w.seconds(1);  // settles into the floor
    const eng::Vec3 settled = c->transform().position();
    w.seconds(120);
    const eng::Vec3 p = c->transform().position();
    EXPECT_LT(std::hypot(p.x - settled.x, p.z - settled.z), 1e-3f) << "crept from (" << settled.x << ", " << settled.z
                                                                   << ") to (" << p.x << ", " << p.z << ")";
    EXPECT_NEAR(p.y, settled.y, 1e-3f);
}

}  // namespace
