/*
 * Checks how the camera follows the player, shakes and slows the game, by loading small JSON
 * scenes into a TestWorld and stepping its frames by hand. Each fixture keeps a raw pointer to the
 * component it tests; a test then changes a field, an object or the time scale, steps, and
 * compares the resulting position or scale. The pointers belong to the loaded scene, so a test
 * that loads again for its next case fetches them anew. Following and shaking stop at time scale
 * zero, while slow motion counts real time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/assets.h"
#include "engine/core/scene_object.h"
#include "engine/data/resources.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "game/fx/cam_shake.h"
#include "game/fx/cam_slow_motion_delay.h"
#include "game/fx/camera_follow.h"
#include "support/test_world.h"
#include "support/temp_data_folder.h"

using game::CameraFollow;
using game::CamShake;
using game::CamSlowMotionDelay;
using eng::Vec3;

namespace {

// Comes to 1/60 s: below, a damp of 30 covers half the distance in one frame and 60 covers all of
// it.
constexpr float Dt = test::TestWorld::FrameTime;

class FollowTest : public ::testing::Test {
protected:
    test::TestWorld w;
    CameraFollow* follow = nullptr;
    eng::SceneObject* hero = nullptr;

    // World X grows toward screen left, so MinLeft is the upper bound and MaxRight the lower; 100
    // and -100 keep both out of the way. The extra fields come after them, and a repeated key
    // takes its later value, which lets a test narrow the limits.
    void build(const std::string& fields, Vec3 heroAt = {0, 0, 0}, const std::string& more = "") {
        char pos[96];
        std::snprintf(pos, sizeof pos, "[%g, %g, %g]", heroAt.x, heroAt.y, heroAt.z);
        ASSERT_TRUE(w.loadSceneJson(std::string(R"({"objects": [{"name": "Hero", "tag": "Player", "position": )") +
                                    pos + R"(}, {"name": "Rig", "position": [50, 50, 50],
            "components": [{"type": "CameraFollow", "MinLeft": 100, "MaxRight": -100)" +
                                    (fields.empty() ? "" : ", " + fields) + "}]}" +
                                    (more.empty() ? "" : ", " + more) + "]}"));
        follow = w.find("Rig")->getComponent<CameraFollow>();
        hero = w.find("Hero");
    }
    Vec3 cam() { return follow->transform().position(); }
};

// The height offset is subtracted and the distance added: a hero at y 1, z 0.5 gives y 1 + 3 = 4
// and z 0.5 + 8 = 8.5. The rig is made at 50, 50, 50, so arriving there at time scale zero proves
// the start bypasses damping.
TEST_F(FollowTest, StartPlacesTheCameraAtOnceThenKeepsTheFixedDepth) {
    build(R"("heightOffset": -3, "distanceToTarget": 8, "FollowZAxis": true)", {2, 1, 0.5f});
    w.rt().setTimeScale(0);  // updates move nothing: only the start placement
    w.step();
    EXPECT_EQ(follow->target.get(), hero);
    EXPECT_EQ(cam(), Vec3(2, 4, 8.5f));
    w.rt().setTimeScale(1);
    follow->FollowZAxis = false;
    w.step();
    EXPECT_FLOAT_EQ(cam().z, 8.0f);  // a fixed world depth, not the hero's + distance
    EXPECT_FLOAT_EQ(cam().y, 4.0f);
}

// The share covered per frame is damp times Dt, capped at 1. Damp 30 gives 0.5 and stops at -2;
// 120 gives 2, which without the cap would overshoot to -8.
TEST_F(FollowTest, DampTimesFrameTimeOfOneOrMoreSnaps) {
    struct Case {
        float damp, expectedX;
    } cases[] = {{60, -4}, {120, -4}, {30, -2}, {0, 0}};
    for (auto c : cases) {
        build("\"DampX\": " + std::to_string(c.damp));
        w.step();
        hero->transform().setPosition({-4, 0, 0});
        w.step();
        EXPECT_NEAR(cam().x, c.expectedX, 1e-4f) << c.damp;
    }
}

TEST_F(FollowTest, FollowingDepthSmoothsTowardTheTarget) {
    build(R"("FollowZAxis": true, "distanceToTarget": 6, "DampZ": 30)");
    w.step();
    hero->transform().setPosition({0, 0, -2});
    w.step();
    EXPECT_NEAR(cam().z, 5.0f, 1e-4f);  // halfway from 6 to 4
}

TEST_F(FollowTest, TheWaveAreaHoldsTheCameraUntilItIsCleared) {
    build(R"("UseWaveAreaCollider": true, "CurrentAreaCollider": "@/Area:BoxCollider",
             "AreaColliderViewOffset": -3, "DampX": 60)",
          {30, 0, 0}, R"({"name": "Area", "position": [20, 0, 0], "components": [{"type": "BoxCollider"}]})");
    ASSERT_TRUE(follow->CurrentAreaCollider);
    w.step();
    // The area at x 20 plus the view offset of -3 puts the lower bound at 17: a hero at 25 is
    // followed, one at 0 or -80 leaves the camera at 17.
    for (float x : {25.f, 17.f, 0.f, -80.f}) {
        hero->transform().setPosition({x, 0, 0});
        w.step();
        EXPECT_FLOAT_EQ(cam().x, std::max(x, 17.f)) << x;
    }
    // The hero still stands at -80, so one step at damp 60 jumps there. The component clears its
    // own flag, handing control back to the level limits.
    follow->CurrentAreaCollider = nullptr;  // no current wave
    w.step();
    EXPECT_FALSE(follow->UseWaveAreaCollider);
    EXPECT_FLOAT_EQ(cam().x, -80.f);
}

TEST_F(FollowTest, WithoutTheAreaFlagTheLevelLimitsApply) {
    build(R"("UseWaveAreaCollider": false, "CurrentAreaCollider": "@/Area:BoxCollider", "DampX": 60,
             "MinLeft": 5, "MaxRight": -10)",
          {0, 0, 0}, R"({"name": "Area", "position": [20, 0, 0], "components": [{"type": "BoxCollider"}]})");
    w.step();
    // Hero positions 0, 30 and -30 give 0, 5 and -10. The area is assigned too, but with its flag
    // off it must have no effect.
    for (float x : {0.f, 30.f, -30.f}) {
        hero->transform().setPosition({x, 0, 0});
        w.step();
        EXPECT_FLOAT_EQ(cam().x, std::clamp(x, -10.f, 5.f)) << x;
    }
}

// The X offset is added every frame after damping, so the camera rests where the pull back equals
// it: 0.1 / (3 / 60) = 2. Twenty seconds leave time to converge.
TEST_F(FollowTest, AnOffsetSettlesAtOffsetOverDampTimesFrameTime) {
    build(R"("AdditionalOffset": [0.1, 0, 0.25], "DampX": 3, "distanceToTarget": 5)");
    w.stepSeconds(20);
    EXPECT_NEAR(cam().x, 0.1f / (3 * Dt), 1e-3f);  // 2.0 from the aim
    EXPECT_NEAR(cam().z, 5.25f, 1e-5f);             // the fixed depth takes it once
}

TEST_F(FollowTest, TheViewIsAHalfTurnTiltedByTheViewAngle) {
    struct Case {
        float viewAngle, tiltDegrees;
    } cases[] = {{10, 6.36f}, {0, 0}, {-22, -13.94f}};
    for (auto c : cases) {
        eng::Quat q = CameraFollow::ViewRotation(c.viewAngle);
        Vec3 fwd = q * Vec3(0, 0, 1);
        Vec3 right = q * Vec3(1, 0, 0);
        EXPECT_LT(fwd.z, -0.9f) << c.viewAngle;
        // 57.29578 turns radians into degrees. The tilt keeps the sign of the view angle but is
        // smaller: 10 gives 6.36 degrees upward.
        EXPECT_NEAR(std::asin(fwd.y) * 57.29578f, c.tiltDegrees, 0.01f) << c.viewAngle;
        EXPECT_NEAR(right.x, -1, 1e-5f) << c.viewAngle;  // screen right is world -X, no roll
        EXPECT_NEAR(right.y, 0, 1e-5f) << c.viewAngle;
    }
}

TEST_F(FollowTest, WithoutAPlayerTheCameraStaysWhereItWasMade) {
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "Rig", "position": [1, 2, 3],
        "components": [{"type": "CameraFollow"}]}]})"));
    follow = w.find("Rig")->getComponent<CameraFollow>();
    w.step(10);
    EXPECT_EQ(cam(), Vec3(1, 2, 3));
    EXPECT_TRUE(w.errors().empty());
}

TEST_F(FollowTest, ALostTargetStopsTheCameraWhereItIs) {
    build(R"("DampX": 3)");
    w.step(5);
    // At 0.05 per frame, five frames cover only about 23% of the way, so the camera is still
    // moving when its target goes; standing still afterwards is therefore not just a finished
    // approach.
    hero->transform().setPosition({-10, 0, 0});
    w.step(5);
    eng::SceneObject::destroy(hero);
    w.step();  // gone at the end of this frame
    Vec3 at = cam();
    w.step(10);
    EXPECT_EQ(cam(), at);
}

// ---- shake --------------------------------------------------------------------

class ShakeTest : public ::testing::Test {
protected:
    test::TestWorld w;
    CamShake* shake = nullptr;

    void build(const std::string& fields) {
        ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "Rig", "position": [4, 4, 4], "children": [
            {"name": "Cam", "components": [{"type": "CamShake", )" + fields + "}]}]}]}"));
        shake = w.find("/Rig/Cam")->getComponent<CamShake>();
    }
    // Local position leaves out the rig's own 4, 4, 4, so zero means no shake.
    Vec3 local() { return shake->transform().localPosition(); }
};

// Curves held at 1 keep the offset non-zero for the whole shake, so the moment it ends is visible.
constexpr const char* Flat = R"("camShakeX": [[0, 1], [1, 1]], "camShakeY": [[0, 1], [1, 1]], "camShakeZ": [[0, 1], [1, 1]])";

// A time of 0.5 lasts 0.25 s, and 0.3 lasts 0.09 s. The checks fall two frames before the end and
// one frame after it.
TEST_F(ShakeTest, AShakeLastsTimeTimesTime) {
    for (float time : {0.5f, 1.0f, 0.3f}) {
        build(std::string(Flat) + ", \"time\": " + std::to_string(time));
        w.step();
        shake->Shake(1);
        float seconds = time * time;
        w.stepSeconds(seconds - 2 * Dt);
        EXPECT_NE(local(), Vec3(0)) << time;
        w.stepSeconds(3 * Dt);
        EXPECT_EQ(local(), Vec3(0)) << time;
    }
}

TEST_F(ShakeTest, TheIntensityIsScaledByTheMultiplier) {
    build(std::string(Flat) + R"(, "multiplier": 2, "randomize": false)");
    // Shake moves the camera within the call; no step is needed before reading 0.3 × 2 = 0.6.
    shake->Shake(0.3f);
    EXPECT_NEAR(local().x, 0.6f, 1e-6f);
    EXPECT_NEAR(local().y, 0.6f, 1e-6f);
    EXPECT_NEAR(local().z, 0.6f, 1e-6f);
}

// Only the sign of each axis may vary, so the size stays 1. The 0.4 s wait lets one shake finish
// before the next starts.
TEST_F(ShakeTest, RandomizeFlipsWholeAxes) {
    build(std::string(Flat) + R"(, "randomize": true)");
    for (int i = 0; i < 8; ++i) {
        shake->Shake(1);
        for (float v : {local().x, local().y, local().z}) EXPECT_NEAR(std::fabs(v), 1.0f, 1e-6f);
        w.stepSeconds(0.4f);
    }
}

TEST_F(ShakeTest, ZeroCurvesLeaveTheCameraStill) {
    build(R"("camShakeX": [[0, 0], [1, 0]], "camShakeY": [[0, 0], [1, 0]], "camShakeZ": [[0, 0], [1, 0]])");
    shake->Shake(5);
    for (int i = 0; i < 20; ++i) {
        w.step();
        EXPECT_EQ(local(), Vec3(0));
    }
}

TEST_F(ShakeTest, AShakeFreezesWhileTheTimeScaleIsZero) {
    build(Flat);
    shake->Shake(1);
    w.rt().setTimeScale(0);
    w.stepSeconds(2);
    EXPECT_NE(local(), Vec3(0));
    w.rt().setTimeScale(1);
    w.stepSeconds(0.3f);
    EXPECT_EQ(local(), Vec3(0));
}

// ---- slow motion ---------------------------------------------------------------

class SlowMotionTest : public ::testing::Test {
protected:
    test::TestWorld w;
    CamSlowMotionDelay* slow = nullptr;

    void SetUp() override {
        ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "Cam", "components": [
            {"type": "CamSlowMotionDelay", "slowMotionTimeScale": 0.25}]}]})"));
        slow = w.find("Cam")->getComponent<CamSlowMotionDelay>();
    }
};

// On scaled time, 0.55 s at a quarter speed would count as only about 0.14 s, and the slow motion
// would not have ended.
TEST_F(SlowMotionTest, EndsOnRealTimeAndRestoresTheNormalScale) {
    slow->StartSlowMotionDelay(0.5f);
    EXPECT_FLOAT_EQ(w.rt().timeScale(), 0.25f);
    w.stepSeconds(0.45f);
    EXPECT_FLOAT_EQ(w.rt().timeScale(), 0.25f);
    w.stepSeconds(0.1f);
    EXPECT_FLOAT_EQ(w.rt().timeScale(), 1.0f);
}

TEST_F(SlowMotionTest, ARestartCountsFromTheNewCall) {
    slow->StartSlowMotionDelay(0.5f);
    w.stepSeconds(0.3f);
    slow->StartSlowMotionDelay(0.5f);
    // Now 0.75 s after the first call, past its end at 0.5 but before the new end at 0.8.
    w.stepSeconds(0.45f);
    EXPECT_FLOAT_EQ(w.rt().timeScale(), 0.25f);
    w.stepSeconds(0.1f);
    EXPECT_FLOAT_EQ(w.rt().timeScale(), 1.0f);
}

// The wait runs on through a time scale of zero, and its end writes the normal scale rather than
// the value it finds.
TEST_F(SlowMotionTest, EndingDuringAPauseStillRestoresTheNormalScale) {
    slow->StartSlowMotionDelay(0.2f);
    w.step();
    w.rt().setTimeScale(0);  // the level-up panel opened
    w.stepSeconds(0.3f);
    EXPECT_FLOAT_EQ(w.rt().timeScale(), 1.0f);
}

TEST_F(SlowMotionTest, ACameraGoingAwayMidwayDoesNotLeaveTheGameSlowed) {
    slow->StartSlowMotionDelay(5);
    w.step();
    eng::SceneObject::destroy(w.find("Cam"));
    w.step();
    EXPECT_FLOAT_EQ(w.rt().timeScale(), 1.0f);
}

TEST_F(SlowMotionTest, TheNormalScaleComesFromTheSettingsOrIsOne) {
    test::TempDataFolder folder("slowmo");
    folder.write("resources/GameSettings.json", R"({"type": "GameSettings", "timeScale": 0.8})");
    slow->StartSlowMotionDelay(0.1f);
    w.stepSeconds(0.2f);
    EXPECT_FLOAT_EQ(w.rt().timeScale(), 0.8f);

    // The cache must be cleared as well as the file removed, or the earlier record with 0.8 could
    // still be served.
    std::filesystem::remove(folder / "resources/GameSettings.json");
    eng::Resources::clearCache();
    slow->StartSlowMotionDelay(0.1f);
    w.stepSeconds(0.2f);
    EXPECT_FLOAT_EQ(w.rt().timeScale(), 1.0f);
    EXPECT_EQ(w.errors().size(), 1u);  // the missing record is reported
}

}  // namespace
