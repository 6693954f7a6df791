// A query syncs the world (it builds what was added and places what moved), so
// code that queries between two changes of the world (the built-in player does,
// a replay of its run does not) must leave the simulation exactly as it would
// be without the query: the same objects in Bullet's world in the same order,
// the same pairs in the same order, and the same positions to the last bit.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "physics_helpers.h"

using namespace eng;

namespace {

// Which scene object a Bullet object stands for (every shape here is one
// collider's own: its user pointer is that collider).
std::string nameOf(const btCollisionObject* o) {
    const btCollisionShape* s = o ? o->getCollisionShape() : nullptr;
    const auto* c = s ? static_cast<const Collider*>(s->getUserPointer()) : nullptr;
    return c ? c->gameObject()->name() : std::string("?");
}

struct Outcome {
    std::vector<std::string> objects;  // Bullet's world, in its order
    std::vector<std::string> pairs;    // the broadphase's pairs, in their order
    std::vector<Vec3> at;              // the bodies, after the run
};

// The scene every case starts from: a floor, a fighter walking into a wall
// with a crate beside him, and what the changes below act on.
struct Scene {
    BoxCollider* gate = nullptr;  // a wall that starts disabled
    BoxCollider* post = nullptr;  // a static box that a change takes away or moves
    Rigidbody* fighter = nullptr;
    Rigidbody* crate = nullptr;
    Rigidbody* dropped = nullptr;  // made by a change
};

using Change = std::function<void(Scene&)>;

struct Case {
    const char* name;
    Change first, second;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

void enableGate(Scene& s) { s.gate->setEnabled(true); }
void addBody(Scene& s) {
    s.dropped = phys::body(phys::sphere("Dropped", Vec3(0.6f, 0.5f, 0.3f), 0.25f));
}
void removePost(Scene& s) { s.post->setEnabled(false); }
void postToEnemies(Scene& s) { s.post->gameObject()->setLayer(Layers::nameToLayer("Enemy")); }
void movePost(Scene& s) { s.post->transform().setPosition(Vec3(1.2f, 0.5f, 0.9f)); }

Outcome run(const Case& c, bool queryBetween) {
    phys::World w;
    phys::ground();
    Scene s;
    s.gate = phys::box("Gate", Vec3(2.0f, 1, 0), Vec3(0.4f, 2, 4), "Environment");
    s.gate->setEnabled(false);
    s.post = phys::box("Post", Vec3(-1.5f, 0.5f, 0.9f), Vec3(0.4f, 1, 0.4f), "Environment");
    auto* cap = phys::capsule("Fighter", Vec3(0, 0, 0), 0.3f, 1.8f, "Player");
    s.fighter = phys::body(cap);
    cap->gameObject()->addComponent<phys::Walker>()->velocity = Vec3(3, 0, 0.4f);
    s.crate = phys::body(phys::box("Crate", Vec3(0.8f, 0.3f, 0.5f), Vec3(0.5f, 0.6f, 0.5f)));
    w.steps(10);
    c.first(s);
    if (queryBetween) static_cast<void>(Physics::checkSphere(Vec3(5, 5, 5), 0.1f));
    c.second(s);
    w.steps(1);
    Outcome o;
    const btCollisionObjectArray& objects = w.physics().bullet()->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) o.objects.push_back(nameOf(objects[i]));
    btOverlappingPairCache* cache = w.physics().bullet()->getBroadphase()->getOverlappingPairCache();
    for (int i = 0; i < cache->getNumOverlappingPairs(); ++i) {
        const btBroadphasePair& p = cache->getOverlappingPairArray()[i];
        o.pairs.push_back(nameOf(static_cast<const btCollisionObject*>(p.m_pProxy0->m_clientObject)) + "/" +
                          nameOf(static_cast<const btCollisionObject*>(p.m_pProxy1->m_clientObject)));
    }
    w.steps(90);
    for (Rigidbody* rb : {s.fighter, s.crate, s.dropped})
        if (rb) o.at.push_back(rb->transform().position());
    return o;
}

const Case cases[] = {
    {"AWallEnabledThenABodyMade", enableGate, addBody},
    {"ABodyMadeThenAWallEnabled", addBody, enableGate},
    {"AStaticBoxTakenAwayThenAWallEnabled", removePost, enableGate},
    {"AStaticBoxTakenAwayThenABodyMade", removePost, addBody},
    {"ALayerChangedThenABodyMade", postToEnemies, addBody},
    {"ABodyMadeThenALayerChanged", addBody, postToEnemies},
    {"AWallEnabledThenAStaticBoxMoved", enableGate, movePost},
    {"ABodyMadeThenAStaticBoxMoved", addBody, movePost},
};

class QueryLeavesWorld : public ::testing::TestWithParam<Case> {};

TEST_P(QueryLeavesWorld, AsWithoutTheQuery) {
    const Outcome quiet = run(GetParam(), false);
    const Outcome asked = run(GetParam(), true);
    EXPECT_EQ(asked.objects, quiet.objects) << "the order of the objects in Bullet's world";
    EXPECT_EQ(asked.pairs, quiet.pairs) << "the order of the broadphase's pairs";
    ASSERT_EQ(asked.at.size(), quiet.at.size());
    for (size_t i = 0; i < quiet.at.size(); ++i) {
        SCOPED_TRACE(i);
        // Bit for bit: a replay compares digests of the whole state.
        EXPECT_EQ(asked.at[i].x, quiet.at[i].x);
        EXPECT_EQ(asked.at[i].y, quiet.at[i].y);
        EXPECT_EQ(asked.at[i].z, quiet.at[i].z);
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, QueryLeavesWorld, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
