// Queries whose mask meets only a few objects test those directly instead of
// walking the broadphase: the answers must be the walk's to the bit (the same
// collider where two are hit at the same distance, lists in the same order),
// and the short lists must follow objects made, removed, switched off or moved
// to another layer.
#include <gtest/gtest.h>

#include <functional>

#include "physics_helpers.h"

using namespace eng;
using Names = std::vector<std::string>;

namespace {

Names inOrder(const std::vector<Collider*>& cs) {
    Names out;
    for (Collider* c : cs) out.push_back(c->gameObject()->name());
    return out;
}

// A small level on Environment (two floors overlapping with their tops level,
// a step, a wall, a turned crate, a crate on a body, a trigger and a ball), a
// prop on DestroyableObject, and a crowd of 40 units on Enemy far away: a
// mask with Enemy meets too many objects to be answered from a list, so the
// same query with Enemy added is the broadphase walk's answer.
class ShortList : public ::testing::Test {
protected:
    phys::World w;
    const LayerMask env = Layers::mask("Environment");
    const LayerMask props = Layers::mask("DestroyableObject");
    const LayerMask crowd = Layers::mask("Enemy");

    void SetUp() override {
        phys::box("FloorA", Vec3(-2, -0.5f, 0), Vec3(6, 1, 6), "Environment");
        phys::box("FloorB", Vec3(3, -0.5f, 0), Vec3(6, 1, 6), "Environment");
        phys::box("Step", Vec3(4, 0.25f, -1), Vec3(1, 0.5f, 1), "Environment");
        phys::box("Wall", Vec3(-4, 1, 0), Vec3(0.5f, 2, 6), "Environment");
        phys::box("Turned", Vec3(1, 0.5f, 1.5f), Vec3(1), "Environment")
            ->transform()
            .setRotation(math::euler(Vec3(0, 30, 0)));
        phys::body(phys::box("Carried", Vec3(-1, 0.5f, -1.5f), Vec3(1), "Environment"))->setUseGravity(false);
        phys::box("Zone", Vec3(2, 1, -2), Vec3(1), "Environment", true);
        phys::sphere("Ball", Vec3(-2, 0.3f, 2), 0.3f, "Environment");
        phys::box("Prop", Vec3(0, 0.5f, 0), Vec3(0.6f), "DestroyableObject");
        for (int i = 0; i < 40; ++i)
            phys::capsule("Unit" + std::to_string(i), Vec3(100 + (i % 8), 0, (i / 8) * 0.5f), 0.3f, 1.8f, "Enemy");
    }

    // Every query of the sweep, with `mask`, written as one line per answer.
    std::vector<std::string> sweep(LayerMask mask) {
        std::vector<std::string> out;
        queries = 0;
        auto ray = [&](const Vec3& from, const Vec3& dir, float reach) {
            queries += 2;
            RaycastHit hit;
            if (!Physics::raycast(from, dir, hit, reach, mask)) {
                out.push_back("miss");
                return;
            }
            char line[200];  // the digits that tell two floats apart
            std::snprintf(line, sizeof line, "%s %.9g (%.9g %.9g %.9g) (%.9g %.9g %.9g)", hit.gameObject()->name().c_str(),
                          hit.distance, hit.point.x, hit.point.y, hit.point.z, hit.normal.x, hit.normal.y, hit.normal.z);
            out.push_back(line);
            out.push_back(Physics::raycast(from, dir, reach, mask) ? "hit" : "miss");
        };
        auto list = [&](const std::vector<Collider*>& cs) {
            ++queries;
            std::string line;
            for (const std::string& n : inOrder(cs)) line += n + " ";
            out.push_back(line);
        };
        for (float x = -5.5f; x <= 6.5f; x += 0.25f)
            for (float z = -3.f; z <= 3.f; z += 0.5f) {
                ray(Vec3(x, 3, z), Vec3(0, -1, 0), 5);       // down (onto the level floors: ties)
                ray(Vec3(x, 3, z), Vec3(0.3f, -1, 0.2f), 6);  // slanted
                for (float y : {0.3f, 1.f}) {
                    list(Physics::overlapSphere(Vec3(x, y, z), 0.35f, mask));
                    list(Physics::overlapSphere(Vec3(x, y, z), 0.35f, mask, QueryTriggerInteraction::Ignore));
                    list(Physics::overlapBox(Vec3(x, y, z), Vec3(0.3f), Quat(1, 0, 0, 0), mask));
                    out.push_back(Physics::checkSphere(Vec3(x, y, z), 0.35f, mask) ? "touch" : "free");
                    ++queries;
                }
                list(Physics::overlapCapsule(Vec3(x, 0.2f, z), Vec3(x, 1.5f, z), 0.3f, mask));
                out.push_back(Physics::checkCapsule(Vec3(x, 0.2f, z), Vec3(x, 1.5f, z), 0.3f, mask) ? "touch" : "free");
                ++queries;
            }
        for (float z = -3.f; z <= 3.f; z += 0.25f)
            for (float y : {0.25f, 1.f}) {
                ray(Vec3(-6, y, z), Vec3(1, 0, 0), 14);  // along the level, both ways
                ray(Vec3(7, y, z), Vec3(-1, 0, 0), 14);
            }
        return out;
    }
    size_t queries = 0;
};

TEST_F(ShortList, AnswersAreTheBroadphaseWalksToTheBit) {
    for (LayerMask mask : {env, env | props}) {
        const uint64_t before = w.physics().directQueries();
        const std::vector<std::string> direct = sweep(mask);
        const uint64_t answered = w.physics().directQueries() - before;
        const std::vector<std::string> walked = sweep(mask | crowd);
        EXPECT_EQ(w.physics().directQueries() - before, answered) << "a mask meeting the crowd used a list";
        // Most are answered from the list; ties, the ball and lists of two or
        // more go to the walk.
        EXPECT_GT(answered, queries / 2) << "mask " << mask;
        ASSERT_EQ(direct.size(), walked.size());
        int differ = 0;
        for (size_t i = 0; i < direct.size(); ++i)
            if (direct[i] != walked[i] && ++differ <= 5) ADD_FAILURE() << "query " << i << ": " << direct[i] << " | walk: " << walked[i];
        EXPECT_EQ(differ, 0) << "mask " << mask;
    }
}

// The sweep meets what it should: both floors (level tops) and a list of two.
TEST_F(ShortList, TheSweepMeetsTiesAndListsOfSeveral) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(0.5f, 3, 0), Vec3(0, -1, 0), hit, 5, env));
    EXPECT_FLOAT_EQ(hit.distance, 3.f);
    EXPECT_EQ(phys::names(Physics::overlapSphere(Vec3(0, 0.3f, 0), 0.35f, env | props)),
              (Names{"FloorA", "FloorB", "Prop"}));
    EXPECT_EQ(phys::names(Physics::overlapSphere(Vec3(-2, 0.6f, 2), 0.35f, env)), Names{"Ball"});
}

struct ListChange {
    const char* what;
    std::function<void(phys::World&)> change;
    Names before, after;
};

std::ostream& operator<<(std::ostream& os, const ListChange& c) { return os << c.what; }

class ListFollows : public ::testing::TestWithParam<ListChange> {};

// A probe at (10, 0.5, 0) with mask Environment (short: its list is used),
// once before the change (which makes the list) and once after.
TEST_P(ListFollows, TheNextQueryAfterAChange) {
    phys::World w;
    phys::box("Floor", Vec3(0, -0.5f, 0), Vec3(30, 1, 10), "Environment");
    phys::box("Here", Vec3(10, 0.5f, 0), Vec3(1), GetParam().before.empty() ? "Default" : "Environment");
    phys::box("Elsewhere", Vec3(-10, 0.5f, 0), Vec3(1), "Environment");
    phys::box("Other", Vec3(-12, 0.5f, 0), Vec3(1), "Default");
    phys::object("Bare", Vec3(10, 0.5f, 0), "Environment");  // no collider yet
    const LayerMask env = Layers::mask("Environment");
    const Vec3 at(10, 0.5f, 0);
    auto probe = [&] { return phys::names(Physics::overlapSphere(at, 0.2f, env)); };
    auto ray = [&] {
        RaycastHit hit;
        return Physics::raycast(at + Vec3(0, 3, 0), Vec3(0, -1, 0), hit, 5, env) ? hit.gameObject()->name() : "";
    };
    EXPECT_EQ(probe(), GetParam().before);
    EXPECT_EQ(ray(), GetParam().before.empty() ? "Floor" : GetParam().before[0]);
    const uint64_t used = w.physics().directQueries();
    GetParam().change(w);
    EXPECT_EQ(probe(), GetParam().after);
    EXPECT_EQ(ray(), GetParam().after.empty() ? "Floor" : GetParam().after[0]);
    EXPECT_EQ(w.physics().directQueries(), used + 2) << "the list was not used";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListFollows,
    ::testing::Values(
        ListChange{"a box made there", [](phys::World&) { phys::box("Made", Vec3(10, 0.5f, 0), Vec3(1), "Environment"); },
                   {}, {"Made"}},
        // As many objects in the world as before and no layer changed: only
        // the count of objects ever made tells.
        ListChange{"a box off the mask switched off and a box given to an object there",
                   [](phys::World& w) {
                       w.find("Other")->getComponent<BoxCollider>()->setEnabled(false);
                       w.find("Bare")->addComponent<BoxCollider>();
                   },
                   {}, {"Bare"}},
        ListChange{"the box there moved onto the mask's layer",
                   [](phys::World& w) { w.find("Here")->setLayer(Layers::nameToLayer("Environment")); }, {}, {"Here"}},
        ListChange{"the box there moved off the mask's layer",
                   [](phys::World& w) { w.find("Here")->setLayer(Layers::nameToLayer("Default")); }, {"Here"}, {}},
        ListChange{"the box there switched off",
                   [](phys::World& w) { w.find("Here")->getComponent<BoxCollider>()->setEnabled(false); }, {"Here"}, {}},
        ListChange{"the box there destroyed after a step",
                   [](phys::World& w) {
                       SceneObject::destroy(w.find("Here"));
                       w.steps(1);
                   },
                   {"Here"}, {}},
        ListChange{"the box there carried off by a body",
                   [](phys::World& w) {
                       auto* rb = phys::body(w.find("Here")->getComponent<BoxCollider>());
                       rb->setUseGravity(false);
                       w.find("Here")->transform().setPosition(Vec3(10, 5, 0));
                   },
                   {"Here"}, {}}),
    [](const ::testing::TestParamInfo<ListChange>& i) {
        std::string n = i.param.what;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

}  // namespace
