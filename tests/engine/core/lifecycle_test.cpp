// The frame order, the component lifecycle and object management.
#include <gtest/gtest.h>

#include "engine/core/event.h"
#include "probes.h"
#include "support/test_world.h"

using namespace eng;
using probe::journal;

namespace {

// Most checks here compare the journal, a shared list to which the probe components and phase
// handlers add a line when they are called.
class Lifecycle : public ::testing::Test {
protected:
    // The journal outlives each test, so lines from an earlier one would otherwise come first.
    void SetUp() override { journal().clear(); }
    test::TestWorld w;
};

// Drops entries by their ending, so "Update" removes FixedUpdate and LateUpdate as well. The
// length is compared first because the subtraction would wrap round for an entry shorter than the
// suffix.
std::vector<std::string> without(const std::vector<std::string>& j, const std::string& suffix) {
    std::vector<std::string> out;
    for (auto& s : j)
        if (s.size() < suffix.size() || s.compare(s.size() - suffix.size(), suffix.size(), suffix) != 0)
            out.push_back(s);
    return out;
}

}  // namespace

TEST_F(Lifecycle, FrameRunsItsPhasesInOrder) {
    auto& rt = w.rt();
    auto* o = SceneObject::create("A");
    auto* r = o->addComponent<probe::Recorder>();
    auto* recv = o->addComponent<probe::Receiver>();
    (void)recv;
    rt.addPhaseHandler(Phase::Input, [] { journal().push_back("input"); });
    rt.addPhaseHandler(Phase::PhysicsStep, [] { journal().push_back("physics"); });
    rt.addPhaseHandler(Phase::Animation, [] { journal().push_back("animation"); });
    rt.addPhaseHandler(Phase::Render, [] { journal().push_back("render"); });
    rt.addPhaseHandler(Phase::EndOfFrame, [] { journal().push_back("end"); });
    (void)r;
    w.step(1, 0.02f);  // exactly one physics step: Start runs before it
    // Awake and OnEnable were written by addComponent, before the frame began. Start waits for the
    // frame and comes after input but ahead of the first fixed step.
    std::vector<std::string> want = {"r.Awake", "r.OnEnable", "input", "r.Start", "r.FixedUpdate", "physics",
                                     "r.Update", "animation", "r.LateUpdate", "render", "end"};
    EXPECT_EQ(journal(), want);

    journal().clear();
    w.step(1, 0.01f);  // no physics step this frame
    // 0.01 s is less than a physics step of 0.02 s, so FixedUpdate and physics are both missing,
    // and Start does not come again.
    want = {"input", "r.Update", "animation", "r.LateUpdate", "render", "end"};
    EXPECT_EQ(journal(), want);
}

TEST_F(Lifecycle, StartRunsOnceBeforeTheFirstUpdateOfAComponentMadeMidFrame) {
    // The three frames of 0.005 s add up to 0.015 s, below one physics step, which keeps
    // FixedUpdate out of the journal.
    SceneObject::create("S")->addComponent<probe::Spawner>();
    w.step(1, 0.005f);
    // Made during Update: awake now (before its label is set), started and updated from the next frame.
    EXPECT_EQ(journal(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    journal().clear();
    w.step(1, 0.005f);
    EXPECT_EQ(journal(), (std::vector<std::string>{"late.Start", "late.Update", "late.LateUpdate"}));
    journal().clear();
    w.step(1, 0.005f);
    EXPECT_EQ(journal(), (std::vector<std::string>{"late.Update", "late.LateUpdate"}));
}

TEST_F(Lifecycle, DeactivationAndDestructionCallTheirHooks) {
    auto* parent = SceneObject::create("P");
    auto* child = SceneObject::create("C", parent);
    child->addComponent<probe::Recorder>()->label = "c";
    w.step();
    journal().clear();

    parent->setActive(false);
    // Switching off the parent changes whether the child is active in effect, not the child's own
    // flag, so the child comes back when the parent does.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(journal(), (std::vector<std::string>{"c.OnDisable"}));
    w.step();
    EXPECT_EQ(journal().size(), 1u) << "an inactive object gets no updates";

    parent->setActive(true);
    EXPECT_EQ(journal().back(), "c.OnEnable");
    journal().clear();

    SceneObject::destroy(parent);
    EXPECT_FALSE(parent->isDestroyed()) << "destruction waits for the end of the frame";
    // Taken while the child still exists. The raw pointer must not be used after the step, whereas
    // the reference can still be asked.
    Ref<SceneObject> ref(child);
    w.step();
    // The child is still active during this last frame, so its update calls are filtered out. What
    // remains is the order of the two hooks: disabled first, then destroyed.
    EXPECT_EQ(without(journal(), "Update"), (std::vector<std::string>{"c.OnDisable", "c.OnDestroy"}));
    EXPECT_FALSE(ref) << "a reference reads as null after destruction";
    EXPECT_EQ(w.find("P"), nullptr);
}

TEST_F(Lifecycle, AwakeWaitsForAnInactiveObjectToBeActivated) {
    auto* o = SceneObject::create("Dormant");
    o->setActive(false);
    o->addComponent<probe::Recorder>();
    EXPECT_TRUE(journal().empty());
    // Adding the component wrote nothing; both hooks run now, at the first activation.
    o->setActive(true);
    EXPECT_EQ(journal(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

TEST_F(Lifecycle, DelayedDestroyFollowsGameTime) {
    auto* o = SceneObject::create("Short");
    SceneObject::destroy(o, 0.5f);
    Ref<SceneObject> ref(o);
    // 0.45 s is before the delay of 0.5 s has passed, and the further 0.1 s goes beyond it.
    w.stepSeconds(0.45f);
    EXPECT_TRUE(ref);
    w.stepSeconds(0.1f);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, FindsObjectsByNamePathTagAndKind) {
    auto* a = SceneObject::create("Level");
    auto* wave = SceneObject::create("Wave1", a);
    auto* thug = SceneObject::create("Thug", wave);
    thug->setTag("Enemy");
    thug->addComponent<probe::Receiver>();
    EXPECT_EQ(SceneObject::find("Thug"), thug);
    EXPECT_EQ(SceneObject::find("/Level/Wave1/Thug"), thug);
    // Without a leading slash a path may start at any level, here below Level.
    EXPECT_EQ(SceneObject::find("Wave1/Thug"), thug);
    EXPECT_EQ(SceneObject::find("/Wave1"), nullptr) << "a rooted path starts at a root";
    EXPECT_EQ(SceneObject::findWithTag("Enemy"), thug);
    EXPECT_EQ(w.rt().findObjectOfType<probe::Receiver>(), thug->getComponent<probe::Receiver>());
    // Thug itself stays switched on; its inactive parent is enough to hide it from both kinds of
    // search.
    wave->setActive(false);
    EXPECT_EQ(SceneObject::find("Thug"), nullptr) << "inactive objects are not found";
    EXPECT_EQ(w.rt().findObjectOfType<probe::Receiver>(), nullptr);
    EXPECT_EQ(thug->path(), "/Level/Wave1/Thug");
}

TEST_F(Lifecycle, ReparentingKeepsTheWorldPlacement) {
    auto* p = SceneObject::create("P");
    p->transform().setPosition({10, 0, 0});
    p->transform().setRotation(math::euler({0, 90, 0}));
    p->transform().setLocalScale({2, 2, 2});
    auto* c = SceneObject::create("C");
    c->transform().setPosition({10, 0, 4});
    // By default the child stays where it is in the world, so its local values are worked out
    // anew. The parent's scale of 2 is countered by a local scale of 0.5, which gives the world
    // scale of 1 checked below.
    c->transform().setParent(&p->transform());
    EXPECT_NEAR(glm::length(c->transform().position() - Vec3(10, 0, 4)), 0, 1e-4);
    EXPECT_NEAR(c->transform().lossyScale().x, 1, 1e-5);
    // Local +Z of the parent points along world +X after a 90 degree turn.
    EXPECT_NEAR(glm::length(p->transform().forward() - Vec3(1, 0, 0)), 0, 1e-5);
    c->transform().setParent(nullptr, false);
    // Back without a parent, the object must be listed among the roots once, neither missing nor
    // entered twice.
    EXPECT_EQ(std::count(w.rt().roots().begin(), w.rt().roots().end(), c), 1);
}

TEST(TransformMath, LookRotationAndRotateTowards) {
    // Straight backwards is the awkward direction, since many rotations turn forward into it; the
    // second check makes sure that up stays up.
    Quat q = math::lookRotation({0, 0, -1});
    EXPECT_NEAR(glm::length(q * Vec3(0, 0, 1) - Vec3(0, 0, -1)), 0, 1e-5);
    EXPECT_NEAR(glm::length(q * Vec3(0, 1, 0) - Vec3(0, 1, 0)), 0, 1e-5);
    // The vectors are 90 degrees apart and the turn is limited to 45, so the result stops half way
    // and keeps its length.
    Vec3 v = math::rotateTowards({1, 0, 0}, {0, 0, 1}, 45 * math::Deg2Rad, 0);
    EXPECT_NEAR(math::angle(v, {1, 0, 0}), 45, 1e-3);
    EXPECT_NEAR(glm::length(v), 1, 1e-5);
    Vec3 e = math::eulerAngles(math::euler({10, 20, 30}));
    EXPECT_NEAR(e.x, 10, 1e-3);
    EXPECT_NEAR(e.y, 20, 1e-3);
    EXPECT_NEAR(e.z, 30, 1e-3);
}

TEST(EventTest, HandlersRunInOrderAndMayUnsubscribeDuringTheCall) {
    Event<int> ev;
    std::vector<std::string> got;
    // Declared ahead of the first handler, which captures it by reference and reads the id only
    // when called, by which time it has been filled in.
    Event<int>::Id second = 0;
    ev.subscribe([&](int v) {
        got.push_back("a" + std::to_string(v));
        ev.unsubscribe(second);  // drops the next handler before it runs
    });
    second = ev.subscribe([&](int) { got.push_back("b"); });
    Event<int>::Id self = 0;
    self = ev.subscribe([&](int) {
        got.push_back("c");
        ev.unsubscribe(self);
    });
    // The first call runs a, which drops b before its turn, then c, which removes itself while
    // running without upsetting the walk through the list. The second call finds only a, whose
    // repeated unsubscribe of an id already gone does nothing.
    ev(1);
    ev(2);
    EXPECT_EQ(got, (std::vector<std::string>{"a1", "c", "a2"}));
}
