// Box queries against boxes are answered exactly (the axes that can part two
// boxes). They are checked against a test of their own here (whether an edge
// of one box meets the other) and against Bullet's box-box contact, which the
// queries used before: on a table of faces, corners and crossed edges just
// apart and just overlapping, and on a seeded sweep of turned, scaled boxes
// (pairs within 2 mm of touching left out, where answers may round
// differently). Bullet's contact misses shallow overlaps where edges or
// corners of turned boxes meet (crossed edges up to 3 cm deep; about one pair
// in three hundred of the sweep); it never finds one that is not there. The
// queries take the boxes as sharp, as the sphere and capsule queries do.
#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <memory>
#include <random>

#include "physics_helpers.h"

using namespace eng;

namespace {

btTransform pose(const Vec3& at, const Quat& q) {
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(at.x, at.y, at.z));
}

// Bullet alone: one box (as a BoxCollider makes it) and a box probe (as
// Physics::checkBox makes it), met by Bullet's contact test.
struct BulletPair {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};

    bool overlap(const Vec3& probeAt, const Vec3& probeHalf, const Quat& probeTurn, const Vec3& boxAt,
                 const Vec3& boxHalf, const Quat& boxTurn) {
        btBoxShape box(btVector3(boxHalf.x, boxHalf.y, boxHalf.z));
        box.setMargin(std::min(0.04f, std::min({boxHalf.x, boxHalf.y, boxHalf.z}) * 0.25f));
        btCollisionObject target;
        target.setCollisionShape(&box);
        target.setWorldTransform(pose(boxAt, boxTurn));
        world.addCollisionObject(&target);
        btBoxShape probeShape(btVector3(probeHalf.x, probeHalf.y, probeHalf.z));
        probeShape.setMargin(std::min(0.01f, std::min({probeHalf.x, probeHalf.y, probeHalf.z}) * 0.25f));
        btCollisionObject probe;
        probe.setCollisionShape(&probeShape);
        probe.setWorldTransform(pose(probeAt, probeTurn));
        struct Cb : btCollisionWorld::ContactResultCallback {
            bool touching = false;
            btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                     const btCollisionObjectWrapper*, int, int) override {
                if (cp.getDistance() <= 0) touching = true;
                return 0;
            }
        } cb;
        world.contactTest(&probe, cb);
        world.removeCollisionObject(&target);
        return cb.touching;
    }
};

// Whether two boxes meet, found without the separating axes: the common part
// of two convex solids that meet has a corner, which is a corner of one inside
// the other or a point where an edge of one crosses a face of the other, so
// they meet exactly when an edge of one of them meets the other.
bool edgeMeets(const Vec3& pa, const Vec3& ha, const Quat& qa, const Vec3& pb, const Vec3& hb, const Quat& qb) {
    const Quat inv = glm::inverse(qb);
    for (int k = 0; k < 3; ++k)
        for (int s = 0; s < 4; ++s) {
            Vec3 c0(0), c1(0);
            const int k1 = (k + 1) % 3, k2 = (k + 2) % 3;
            c0[k] = -ha[k];
            c1[k] = ha[k];
            c0[k1] = c1[k1] = (s & 1) ? ha[k1] : -ha[k1];
            c0[k2] = c1[k2] = (s & 2) ? ha[k2] : -ha[k2];
            const Vec3 l0 = inv * (pa + qa * c0 - pb), d = inv * (pa + qa * c1 - pb) - l0;
            float t0 = 0, t1 = 1;  // the part of the edge inside b's slabs
            for (int i = 0; i < 3 && t0 <= t1; ++i) {
                if (std::abs(d[i]) < 1e-9f) {
                    if (std::abs(l0[i]) > hb[i]) t0 = 2;
                    continue;
                }
                float ta = (-hb[i] - l0[i]) / d[i], tb = (hb[i] - l0[i]) / d[i];
                if (ta > tb) std::swap(ta, tb);
                t0 = std::max(t0, ta);
                t1 = std::min(t1, tb);
            }
            if (t0 <= t1) return true;
        }
    return false;
}

bool boxesMeet(const Vec3& pa, const Vec3& ha, const Quat& qa, const Vec3& pb, const Vec3& hb, const Quat& qb) {
    return edgeMeets(pa, ha, qa, pb, hb, qb) || edgeMeets(pb, hb, qb, pa, ha, qa);
}

struct BoxPair {
    const char* name;
    Vec3 probeAt, probeHalf;
    Quat probeTurn;
    Vec3 boxAt, boxSize;
    Quat boxTurn;
    bool overlap;
    bool bulletSees = true;  // Bullet's contact gives the same answer
};

Quat deg(float x, float y, float z) { return math::euler(Vec3(x, y, z)); }
const Quat none(1, 0, 0, 0);

std::ostream& operator<<(std::ostream& os, const BoxPair& p) { return os << p.name; }

class BoxOnBox : public ::testing::TestWithParam<BoxPair> {};

TEST_P(BoxOnBox, AgreesWithBulletsContact) {
    const BoxPair& p = GetParam();
    phys::World w;
    BoxCollider* c = phys::box("Block", p.boxAt, p.boxSize, "Environment");
    c->transform().setRotation(p.boxTurn);
    const LayerMask mask = Layers::mask("Environment");
    EXPECT_EQ(boxesMeet(p.probeAt, p.probeHalf, p.probeTurn, p.boxAt, p.boxSize * 0.5f, p.boxTurn), p.overlap)
        << "the table is wrong";
    EXPECT_EQ(Physics::checkBox(p.probeAt, p.probeHalf, p.probeTurn, mask), p.overlap);
    EXPECT_EQ(Physics::overlapBox(p.probeAt, p.probeHalf, p.probeTurn, mask).size(), p.overlap ? 1u : 0u);
    BulletPair bullet;
    EXPECT_EQ(bullet.overlap(p.probeAt, p.probeHalf, p.probeTurn, p.boxAt, p.boxSize * 0.5f, p.boxTurn),
              p.bulletSees ? p.overlap : !p.overlap)
        << "Bullet's contact";
}

// A unit block at the origin unless said otherwise; 2 cm either side of touching.
const float r45 = 0.70710678f, s2 = 1.41421356f;
const Quat tilt = deg(30, 20, 0);
INSTANTIATE_TEST_SUITE_P(
    Pairs, BoxOnBox,
    ::testing::Values(
        BoxPair{"FaceToFaceApart", {0.72f, 0, 0}, {0.2f, 0.2f, 0.2f}, none, {}, {1, 1, 1}, none, false},
        BoxPair{"FaceToFaceOverlapping", {0.68f, 0, 0}, {0.2f, 0.2f, 0.2f}, none, {}, {1, 1, 1}, none, true},
        BoxPair{"FaceToCornerOfATurnedBlockApart", {r45 + 0.22f, 0, 0}, {0.2f, 0.2f, 0.2f}, none, {}, {1, 1, 1},
                deg(0, 45, 0), false},
        BoxPair{"FaceToCornerOfATurnedBlockOverlapping", {r45 + 0.18f, 0, 0}, {0.2f, 0.2f, 0.2f}, none, {}, {1, 1, 1},
                deg(0, 45, 0), true},
        BoxPair{"CornerOfATurnedProbeToAFaceApart", {0.5f + 0.3f * s2 + 0.02f, 0, 0}, {0.3f, 0.3f, 0.3f},
                deg(0, 45, 0), {}, {1, 1, 1}, none, false},
        BoxPair{"CornerOfATurnedProbeToAFaceOverlapping", {0.5f + 0.3f * s2 - 0.02f, 0, 0}, {0.3f, 0.3f, 0.3f},
                deg(0, 45, 0), {}, {1, 1, 1}, none, true},
        // A ridge along z (the block turned about z) under a ridge along x (the
        // probe turned about x): only the axis across both edges parts them.
        // Bullet's contact misses the crossing until it is 3 to 4 cm deep.
        BoxPair{"CrossedEdgesApart", {0, r45 + 0.25f * s2 + 0.02f, 0}, {0.25f, 0.25f, 0.25f}, deg(45, 0, 0), {},
                {1, 1, 1}, deg(0, 0, 45), false},
        BoxPair{"CrossedEdgesOverlapping", {0, r45 + 0.25f * s2 - 0.02f, 0}, {0.25f, 0.25f, 0.25f}, deg(45, 0, 0), {},
                {1, 1, 1}, deg(0, 0, 45), true, false},
        // The same turned together, so that the bounds of the two meet widely.
        BoxPair{"CrossedEdgesApartTurnedTogether", tilt * Vec3(0, r45 + 0.25f * s2 + 0.02f, 0), {0.25f, 0.25f, 0.25f},
                tilt * deg(45, 0, 0), {}, {1, 1, 1}, tilt * deg(0, 0, 45), false},
        BoxPair{"CrossedEdgesOverlappingTurnedTogether", tilt * Vec3(0, r45 + 0.25f * s2 - 0.02f, 0),
                {0.25f, 0.25f, 0.25f}, tilt * deg(45, 0, 0), {}, {1, 1, 1}, tilt * deg(0, 0, 45), true, false},
        BoxPair{"CrossedEdgesDeep", {0, r45 + 0.25f * s2 - 0.08f, 0}, {0.25f, 0.25f, 0.25f}, deg(45, 0, 0), {},
                {1, 1, 1}, deg(0, 0, 45), true},
        BoxPair{"ProbeInsideTheBlock", {0.1f, 0.1f, 0}, {0.1f, 0.1f, 0.1f}, deg(10, 20, 30), {}, {1, 1, 1}, none, true},
        BoxPair{"BlockInsideTheProbe", {0, 0, 0}, {2, 2, 2}, none, {0.3f, 0, 0}, {0.5f, 0.5f, 0.5f}, deg(0, 30, 0),
                true},
        BoxPair{"JustAboveAThinFloor", {0, 0.05f + 0.3f + 0.01f, 0}, {1, 0.3f, 1}, none, {}, {10, 0.1f, 10}, none,
                false},
        BoxPair{"SunkIntoAThinFloor", {0, 0.05f + 0.3f - 0.01f, 0}, {1, 0.3f, 1}, none, {}, {10, 0.1f, 10}, none, true},
        // A walking lane (long and low) passing 2 cm from the side of a turned
        // crate's corner, and through it.
        BoxPair{"LaneBesideATurnedCrate", {0, 0.7f, -(r45 + 0.3f + 0.02f)}, {2, 0.6f, 0.3f}, none, {0, 0.5f, 0},
                {1, 1, 1}, deg(0, 45, 0), false},
        BoxPair{"LaneThroughATurnedCrate", {0, 0.7f, -(r45 + 0.3f - 0.02f)}, {2, 0.6f, 0.3f}, none, {0, 0.5f, 0},
                {1, 1, 1}, deg(0, 45, 0), true},
        // Inside the bounds of a long block (2 x 1 x 1) turned 30°, beside the block itself.
        BoxPair{"InTheBoundsBesideALongTurnedBlock", {0.8f, 0, 0.75f}, {0.1f, 0.1f, 0.1f}, none, {}, {2, 1, 1},
                deg(0, 30, 0), false},
        // A corner of a block turned about all three axes dips into an upright
        // probe; Bullet's contact misses it (a pair of the sweep below).
        BoxPair{"ACornerDippingIntoAnUprightProbe", {-0.337456f, 0.892405f, -0.466449f}, {0.57357f, 0.130429f, 0.401282f},
                none, {}, {1.36092f, 0.756798f, 0.788358f}, Quat(0.420723f, 0.346606f, 0.187531f, 0.817122f), true,
                false}),
    [](const ::testing::TestParamInfo<BoxPair>& i) { return std::string(i.param.name); });

// Random turned, scaled boxes placed about each other, away from touching
// (the answer the same with the probe 2 mm larger and smaller): the query's
// answer is the edge test's; Bullet's contact never finds an overlap that is
// not there, and misses few.
TEST(BoxOnBoxSweep, AgreesWithTheEdgeTestAwayFromTouching) {
    phys::World w;
    BoxCollider* c = phys::box("Block", Vec3(0), Vec3(1), "Environment");
    const LayerMask mask = Layers::mask("Environment");
    BulletPair bullet;
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> size(0.05f, 2.f), place(-1.6f, 1.6f), angle(-180.f, 180.f);
    auto turn = [&] { return math::euler(Vec3(angle(rng), angle(rng), angle(rng))); };
    int compared = 0, overlapping = 0, bulletMisses = 0;
    for (int i = 0; i < 3000; ++i) {
        const Vec3 boxSize(size(rng), size(rng), size(rng));
        const Quat boxTurn = i % 3 == 0 ? none : turn();
        const Vec3 probeHalf = Vec3(size(rng), size(rng), size(rng)) * 0.5f;
        const Quat probeTurn = i % 2 == 0 ? none : turn();
        const Vec3 at(place(rng), place(rng), place(rng));
        const Vec3 half = boxSize * 0.5f, mm(0.002f);
        const bool meet = boxesMeet(at, probeHalf, probeTurn, Vec3(0), half, boxTurn);
        if (boxesMeet(at, probeHalf + mm, probeTurn, Vec3(0), half, boxTurn) != meet ||
            boxesMeet(at, probeHalf - mm, probeTurn, Vec3(0), half, boxTurn) != meet)
            continue;
        ++compared;
        overlapping += meet ? 1 : 0;
        c->setSize(boxSize);
        c->transform().setRotation(boxTurn);
        EXPECT_EQ(Physics::checkBox(at, probeHalf, probeTurn, mask), meet) << "pair " << i;
        const bool seen = bullet.overlap(at, probeHalf, probeTurn, Vec3(0), half, boxTurn);
        EXPECT_FALSE(seen && !meet) << "pair " << i << ": Bullet's contact found an overlap that is not there";
        bulletMisses += meet && !seen ? 1 : 0;
    }
    EXPECT_GT(compared, 2700);
    EXPECT_GT(overlapping, compared / 5);
    EXPECT_LT(overlapping, compared * 4 / 5);
    EXPECT_LT(bulletMisses, compared / 100);
}

}  // namespace
