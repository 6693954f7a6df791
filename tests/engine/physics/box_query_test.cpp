// Rays, spheres and capsules against a turned, scaled box: the answers near
// its faces, edges and corners, where the box's bounds (larger than the box
// once it is turned) overlap the query but the box itself may not. The same
// cases hold for a box standing alone and for one carried by a body.
#include <gtest/gtest.h>

#include "physics_helpers.h"

using namespace eng;
using Names = std::vector<std::string>;

namespace {

struct BoxQueryCase {
    const char* name;
    bool onBody;
};

// A 2 × 1 × 1 block (a unit box scaled) turned 30° about the vertical, its
// centre at (0, 1, 0); ax, ay, az are its own axes in the world.
class TurnedBox : public ::testing::TestWithParam<BoxQueryCase> {
protected:
    phys::World w;
    Vec3 c{0, 1, 0}, ax, ay, az;
    LayerMask mask = Layers::mask("DestroyableObject");

    void SetUp() override {
        SceneObject* o = phys::object("Block", c, "DestroyableObject");
        o->transform().setRotation(math::euler(Vec3(0, 30, 0)));
        o->transform().setLocalScale(Vec3(2, 1, 1));
        o->addComponent<BoxCollider>();
        if (GetParam().onBody) {
            auto* rb = phys::body(o->getComponent<BoxCollider>());
            rb->setUseGravity(false);
        }
        const Quat q = o->transform().rotation();
        ax = q * Vec3(1, 0, 0);
        ay = q * Vec3(0, 1, 0);
        az = q * Vec3(0, 0, 1);
    }
    Names sphere(const Vec3& at, float r) { return phys::names(Physics::overlapSphere(at, r, mask)); }
    Names capsule(const Vec3& a, const Vec3& b, float r) { return phys::names(Physics::overlapCapsule(a, b, r, mask)); }
};

TEST_P(TurnedBox, RaysHitTheFacesAtTheirDistanceAndMissOutsideTheEdges) {
    struct Ray {
        const char* what;
        Vec3 from, dir;
        float maxDistance;
        bool hits;
        float distance;
        Vec3 normal;
    };
    const Vec3 down(0, -1, 0);
    const Ray rays[] = {
        {"down onto the top", c + Vec3(0, 4, 0), down, 10, true, 3.5f, Vec3(0, 1, 0)},
        {"down onto the top near its end", c + ax * 0.95f + Vec3(0, 4, 0), down, 10, true, 3.5f, Vec3(0, 1, 0)},
        {"down just past its end (inside its bounds)", c + ax * 1.05f + Vec3(0, 4, 0), down, 10, false, 0, {}},
        {"down just past its side", c + az * 0.55f + Vec3(0, 4, 0), down, 10, false, 0, {}},
        {"along its length onto its end", c + ax * 5.f, -ax, 10, true, 4.f, Vec3(0)},
        {"across onto its side", c - az * 3.f + ay * 0.4f, az, 10, true, 2.5f, Vec3(0)},
        {"stopping short of the top", c + Vec3(0, 4, 0), down, 3.4f, false, 0, {}},
        {"reaching the top", c + Vec3(0, 4, 0), down, 3.6f, true, 3.5f, Vec3(0, 1, 0)},
        {"pointing away", c + Vec3(0, 4, 0), Vec3(0, 1, 0), 10, false, 0, {}},
        {"slanted onto the top", c + Vec3(0, 2.5f, 0) - ax * 2.f, glm::normalize(ax * 2.f - Vec3(0, 2, 0)), 10, true,
         std::sqrt(8.f), Vec3(0, 1, 0)},
    };
    for (const Ray& r : rays) {
        RaycastHit hit;
        const bool got = Physics::raycast(r.from, r.dir, hit, r.maxDistance, mask);
        EXPECT_EQ(got, r.hits) << r.what;
        if (!got || !r.hits) continue;
        EXPECT_EQ(hit.gameObject()->name(), "Block") << r.what;
        EXPECT_NEAR(hit.distance, r.distance, 1e-3f) << r.what;
        const Vec3 n = r.normal == Vec3(0) ? -r.dir : r.normal;  // a face met head-on faces the ray
        EXPECT_NEAR(glm::dot(hit.normal, n), 1.f, 1e-4f) << r.what;
        EXPECT_NEAR(glm::length(hit.point - (r.from + glm::normalize(r.dir) * r.distance)), 0.f, 1e-3f) << r.what;
        // Every hit along the ray: the block once, at the same distance.
        auto all = Physics::raycastAll(r.from, r.dir, r.maxDistance, mask);
        ASSERT_EQ(all.size(), 1u) << r.what;
        EXPECT_NEAR(all[0].distance, r.distance, 1e-3f) << r.what;
    }
}

TEST_P(TurnedBox, SpheresAndCapsulesMeetTheBoxItselfNotItsBounds) {
    const Names block{"Block"}, none{};
    struct Probe {
        const char* what;
        std::function<Names()> query;
        Names expected;
    };
    const Vec3 end = c + ax, corner = c + ax + az * 0.5f;  // the middle of its end face; an upright edge
    const Vec3 top = c + Vec3(0, 0.5f, 0);
    const Probe probes[] = {
        {"sphere 0.2 off its end, radius 0.25", [&] { return sphere(end + ax * 0.2f, 0.25f); }, block},
        {"sphere 0.2 off its end, radius 0.15", [&] { return sphere(end + ax * 0.2f, 0.15f); }, none},
        // 0.2 off both faces at the edge: 0.28 from the box, though 0.2 from each face's plane.
        {"sphere off the edge, radius 0.3", [&] { return sphere(corner + (ax + az) * 0.2f, 0.3f); }, block},
        {"sphere off the edge, radius 0.25", [&] { return sphere(corner + (ax + az) * 0.2f, 0.25f); }, none},
        {"sphere inside", [&] { return sphere(c, 0.01f); }, block},
        // Both ends far beyond the box; its middle passes 0.1 over the top.
        {"capsule lying 0.1 over the top, radius 0.05",
         [&] { return capsule(top + Vec3(0, 0.1f, 0) - ax * 3.f, top + Vec3(0, 0.1f, 0) + ax * 3.f, 0.05f); }, none},
        {"capsule lying 0.1 over the top, radius 0.15",
         [&] { return capsule(top + Vec3(0, 0.1f, 0) - ax * 3.f, top + Vec3(0, 0.1f, 0) + ax * 3.f, 0.15f); }, block},
        {"thin capsule slanted through the box",
         [&] { return capsule(c - ax * 3.f + Vec3(0, 1, 0), c + ax * 3.f - Vec3(0, 1, 0), 0.01f); }, block},
        {"thin capsule slanted past the end",
         [&] { return capsule(end + ax * 0.3f + Vec3(0, 1, 0), end + ax * 0.3f + az * 2.f - Vec3(0, 1, 0), 0.01f); },
         none},
        {"upright capsule, lower centre 0.15 over the top, radius 0.1",
         [&] { return capsule(top + Vec3(0, 0.15f, 0), top + Vec3(0, 1, 0), 0.1f); }, none},
        {"upright capsule, lower centre 0.15 over the top, radius 0.2",
         [&] { return capsule(top + Vec3(0, 0.15f, 0), top + Vec3(0, 1, 0), 0.2f); }, block},
        {"capsule along the edge, 0.2 off it",
         [&] { return capsule(corner + (ax + az) * 0.2f - Vec3(0, 2, 0), corner + (ax + az) * 0.2f + Vec3(0, 2, 0), 0.27f); },
         none},
        {"capsule along the edge, touching it",
         [&] { return capsule(corner + (ax + az) * 0.2f - Vec3(0, 2, 0), corner + (ax + az) * 0.2f + Vec3(0, 2, 0), 0.3f); },
         block},
    };
    for (const Probe& p : probes) EXPECT_EQ(p.query(), p.expected) << p.what;
    // The check form answers the same.
    EXPECT_TRUE(Physics::checkCapsule(top + Vec3(0, 0.15f, 0), top + Vec3(0, 1, 0), 0.2f, mask));
    EXPECT_FALSE(Physics::checkCapsule(top + Vec3(0, 0.15f, 0), top + Vec3(0, 1, 0), 0.1f, mask));
    EXPECT_FALSE(Physics::checkSphere(end + ax * 0.2f, 0.15f, mask));
}

INSTANTIATE_TEST_SUITE_P(Cases, TurnedBox,
                         ::testing::Values(BoxQueryCase{"Alone", false}, BoxQueryCase{"OnABody", true}),
                         [](const ::testing::TestParamInfo<BoxQueryCase>& i) { return std::string(i.param.name); });

}  // namespace
