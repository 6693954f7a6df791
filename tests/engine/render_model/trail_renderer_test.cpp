#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/trail_renderer.h"
#include "support/test_world.h"

using namespace eng;

namespace {

// Moves its object in LateUpdate, as a late mover of the game does (a
// facing mirror that flips the rig after the animators posed it).
class LateMover : public Component {
    COMPONENT(LateMover)
public:
    void LateUpdate() override { transform().setLocalPosition(transform().localPosition() + step); }
    Vec3 step{0, 0, 0};
};
void LateMover::describe(ClassInfo<LateMover>&) {}
REGISTER_COMPONENT(LateMover)

// A body (kinematic, so only the test moves it) carrying an arm with a fist
// that trails. Each case moves the body and the fist by so much a frame.
struct MoveCase {
    const char* name;
    Vec3 bodyStep;  // per frame
    Vec3 fistStep;  // per frame, against the body
    int frames;
    bool trails;      // a ribbon is laid
    size_t maxCount;  // at most this many points
};

class Trail : public ::testing::TestWithParam<MoveCase> {
protected:
    test::TestWorld w;
    SceneObject* body = nullptr;
    SceneObject* fist = nullptr;
    TrailRenderer* trail = nullptr;

    void SetUp() override {
        ASSERT_TRUE(w.loadSceneJson(R"({"objects": [
          {"name": "Body", "components": [{"type": "Rigidbody", "isKinematic": true, "useGravity": false}],
           "children": [{"name": "Arm", "children": [{"name": "Fist", "components": [
             {"type": "TrailRenderer", "time": 0.2, "minSpeed": 3, "minVertexDistance": 0.05, "maxPoints": 8}]}]}]}
        ]})"));
        body = w.find("Body");
        fist = w.find("Fist");
        ASSERT_TRUE(body && fist);
        trail = fist->getComponent<TrailRenderer>();
        ASSERT_NE(trail, nullptr);
        RenderWorld::get().drawn = true;  // as a window's renderer does
        w.step();
    }
    void move(const Vec3& bodyStep, const Vec3& fistStep, int frames) {
        for (int i = 0; i < frames; ++i) {
            body->transform().setPosition(body->transform().position() + bodyStep);
            fist->transform().setLocalPosition(fist->transform().localPosition() + fistStep);
            w.step();
        }
    }
};

// At 60 frames a second, 0.1 a frame is 6 units a second; the trail starts at 3.
TEST_P(Trail, GrowsOnlyWhileTheFistOutrunsItsBody) {
    const MoveCase& c = GetParam();
    move(c.bodyStep, c.fistStep, c.frames);
    EXPECT_EQ(trail->points().size() >= 2, c.trails) << trail->points().size() << " points";
    EXPECT_LE(trail->points().size(), c.maxCount);
    if (c.trails) {
        // The newest point is where the fist is, the oldest lies back along its path.
        EXPECT_LT(glm::length(trail->points().back().position - fist->transform().position()), 1e-4f);
        const Vec3 back = trail->points().front().position - trail->points().back().position;
        EXPECT_LT(glm::dot(back, c.fistStep), 0.f) << "the ribbon lies behind the fist";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Trail,
    ::testing::Values(MoveCase{"Still", {0, 0, 0}, {0, 0, 0}, 10, false, 0},
                      MoveCase{"SlowerThanMinSpeed", {0, 0, 0}, {0.04f, 0, 0}, 10, false, 0},
                      MoveCase{"Punch", {0, 0, 0}, {0.1f, 0, 0}, 4, true, 8},
                      // A body that walks or falls fast carries its fist along: no trail.
                      MoveCase{"CarriedByAFastBody", {0.2f, -0.1f, 0}, {0, 0, 0}, 10, false, 0},
                      MoveCase{"PunchWhileWalking", {0.05f, 0, 0}, {0.1f, 0, 0}, 4, true, 8},
                      // A long swing keeps only the newest points.
                      MoveCase{"LongSwing", {0, 0, 0}, {0.12f, 0, 0}, 40, true, 8}),
    [](const ::testing::TestParamInfo<MoveCase>& i) { return std::string(i.param.name); });

TEST_F(Trail, FadesOutWithinItsTimeAfterTheFistStops) {
    move({0, 0, 0}, {0.1f, 0, 0}, 4);
    ASSERT_GE(trail->points().size(), 2u);
    const float now = w.rt().time();
    EXPECT_GT(trail->lifeLeft(trail->points().back(), now), 0.9f);
    move({0, 0, 0}, {0, 0, 0}, 6);  // 0.1 s: half faded, still there
    ASSERT_FALSE(trail->points().empty());
    EXPECT_LT(trail->lifeLeft(trail->points().back(), w.rt().time()), 0.6f);
    EXPECT_FALSE(trail->emitting());
    move({0, 0, 0}, {0, 0, 0}, 8);  // past 0.2 s
    EXPECT_TRUE(trail->points().empty());
}

TEST_F(Trail, NothingIsKeptWhileNoOneDrawsTheWorld) {
    move({0, 0, 0}, {0.1f, 0, 0}, 4);
    ASSERT_GE(trail->points().size(), 2u);
    RenderWorld::get().drawn = false;  // a headless run
    move({0, 0, 0}, {0.1f, 0, 0}, 4);
    EXPECT_TRUE(trail->points().empty());
    EXPECT_FALSE(trail->emitting());
}

TEST_F(Trail, ALongSwingLaysItsPointsWithoutGrowingTheirStorage) {
    const size_t room = trail->points().capacity();
    EXPECT_GT(room, 8u) << "room for maxPoints and the one laid before the oldest goes";
    move({0, 0, 0}, {0.12f, 0, 0}, 40);
    EXPECT_EQ(trail->points().size(), 8u);
    EXPECT_EQ(trail->points().capacity(), room) << "the storage grew in the fight";
}

TEST_F(Trail, SwitchingItOffDropsTheRibbon) {
    move({0, 0, 0}, {0.1f, 0, 0}, 4);
    ASSERT_GE(trail->points().size(), 2u);
    trail->setEnabled(false);
    EXPECT_TRUE(trail->points().empty());
    trail->setEnabled(true);
    w.step();
    EXPECT_TRUE(trail->points().empty()) << "no ribbon from where it was switched off";
}

TEST_F(Trail, AFistMovedUnderAnotherBodyMeasuresAgainstThatBody) {
    // Like a weapon picked up: it now rides with the new body and lays no
    // ribbon while that body walks.
    SceneObject* other = SceneObject::create("Other");
    auto* rb = other->addComponent<Rigidbody>();
    rb->setIsKinematic(true);
    rb->setUseGravity(false);
    SceneObject* bat = SceneObject::create("Bat");
    auto* t = bat->addComponent<TrailRenderer>();
    t->minSpeed = 3;
    w.step();
    bat->transform().setParent(&other->transform(), false);
    for (int i = 0; i < 10; ++i) {
        other->transform().setPosition(other->transform().position() + Vec3(0.2f, 0, 0));
        w.step();
    }
    EXPECT_LT(t->points().size(), 2u);
    // Swung in the hand: a ribbon.
    for (int i = 0; i < 4; ++i) {
        bat->transform().setLocalPosition(bat->transform().localPosition() + Vec3(0, 0.1f, 0));
        w.step();
    }
    EXPECT_GE(t->points().size(), 2u);
}

TEST_F(Trail, FollowsWhereTheLateUpdatesLeftTheFist) {
    // The mover is added after the trail, so its LateUpdate runs after the
    // trail's place in the late list: the ribbon must still end at the fist
    // as drawn, not where it was before the mover moved it.
    auto* mover = fist->addComponent<LateMover>();
    mover->step = Vec3(0.1f, 0, 0);
    w.step();
    for (int i = 0; i < 4; ++i) {
        w.step();
        ASSERT_GE(trail->points().size(), 2u) << "frame " << i;
        EXPECT_LT(glm::length(trail->points().back().position - fist->transform().position()), 1e-4f) << "frame " << i;
    }
}

TEST_F(Trail, APositionThatIsNotANumberClearsTheTrailWithOneLine) {
    move({0, 0, 0}, {0.1f, 0, 0}, 4);
    ASSERT_GE(trail->points().size(), 2u);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    trail->advance({nan, 0, 0}, {0, 0, 0}, w.rt().time(), 1.f / 60);
    trail->advance({0, nan, 0}, {0, 0, 0}, w.rt().time(), 1.f / 60);
    EXPECT_TRUE(trail->points().empty());
    int lines = 0;
    for (const std::string& e : w.errors()) lines += e.find("TrailRenderer") != std::string::npos;
    EXPECT_EQ(lines, 1);
    // And it trails again once the fist is somewhere.
    move({0, 0, 0}, {0.1f, 0, 0}, 4);
    EXPECT_GE(trail->points().size(), 2u);
}

}  // namespace
