// The game camera's data over the real levels, at a 1280x720 frame: where the
// fight sits, whether verticals stand straight, and what a jump does to the view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/input/input_feed.h"
#include "engine/input/key_code.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/screen.h"
#include "engine/render/camera.h"
#include "game/enemies/enemy_actions.h"
#include "game/enemies/enemy_wave_system.h"
#include "game/fx/camera_follow.h"
#include "game/player/player_movement.h"
#include "support/test_world.h"

namespace {

constexpr float Width = 1280, Height = 720;

class LevelFraming : public ::testing::TestWithParam<const char*> {
protected:
    test::TestWorld w;
    eng::Camera* cam = nullptr;
    eng::SceneObject* fighter = nullptr;

    void SetUp() override {
        eng::Screen::setSize(static_cast<int>(Width), static_cast<int>(Height));
        ASSERT_TRUE(w.loadScene(GetParam()));
        w.stepSeconds(1.5f);  // the fighter lands and the camera settles
        cam = eng::Camera::main();
        ASSERT_NE(cam, nullptr);
        fighter = eng::SceneObject::findWithTag("Player");
        ASSERT_NE(fighter, nullptr);
    }
    // Screen point of a world point, in pixels from the top left.
    eng::Vec2 screen(const eng::Vec3& p) const {
        const eng::Vec3 s = cam->worldToScreenPoint(p);
        return {s.x, Height - s.y};
    }
};

TEST_P(LevelFraming, TheBandSitsLowInTheFrameAndVerticalsStandStraight) {
    const float x = fighter->transform().position().x;
    const float front = screen({x, 0, game::EnemyActions::MaxZ}).y;
    const float back = screen({x, 0, game::EnemyActions::MinZ}).y;
    // Under the band's front edge there is at most a fifth of the frame, and
    // it stays clear of a bottom banner (90 px at this size).
    EXPECT_GE(front, 0.8f * Height);
    EXPECT_LE(front, Height - 90);
    EXPECT_LT(back, front - 40) << "depth in the band still reads";
    // A fighter at the back of the band, head and all, is well inside.
    EXPECT_GT(screen({x, 1.9f, game::EnemyActions::MinZ}).y, 0.3f * Height);
    // A lamp post or a facade's corner near either side of the frame: its
    // foot and its top 6 m up are in the same pixel column.
    const float camX = cam->transform().position().x;
    for (float side : {-1.f, 1.f}) {
        const eng::Vec3 foot(camX + side * 7.5f, 0, -5.7f);
        const eng::Vec2 a = screen(foot), b = screen(foot + eng::Vec3(0, 6, 0));
        ASSERT_GT(std::min(a.x, b.x), 0.f);
        ASSERT_LT(std::max(a.x, b.x), Width);
        EXPECT_LE(std::fabs(a.x - b.x), 1.0f) << "a vertical leans at side " << side;
    }
}

TEST_P(LevelFraming, AJumpBarelyMovesTheStreet) {
    auto* move = fighter->getComponent<game::PlayerMovement>();
    ASSERT_NE(move, nullptr);
    // Alone in the street: no blow shakes the camera meanwhile.
    for (eng::SceneObject* e : eng::SceneObject::findObjectsWithTag("Enemy")) e->setActive(false);
    w.step();
    const float ground = fighter->transform().position().y;
    // Where the facades meet the pavement, straight ahead of the camera.
    auto street = [&] {
        const eng::Vec3 c = cam->transform().position();
        return screen({c.x, 0, -5.7f}).y;
    };
    const float rest = street();
    move->InputEventAction(game::INPUTACTION::JUMP);
    float top = ground, shift = 0;
    for (int i = 0; i < 180; ++i) {
        w.step();
        top = std::max(top, fighter->transform().position().y);
        shift = std::max(shift, std::fabs(street() - rest));
    }
    EXPECT_GT(top - ground, 1.5f) << "the fighter jumped";
    EXPECT_LE(shift, 12.f) << "the street moved on screen during the jump (apex " << top - ground << " m)";
}

// While the first wave holds the camera, the fighter walks at it along the
// front, the middle and the back of the band until he is stopped. Beyond him
// there is room in the frame for an enemy at striking range, body and all
// (the longest reach, 1.6 m, and half a body): he does not stand at the
// frame's edge. He was stopped by the frame, not short of it: 3.5 m beyond
// him is already outside.
constexpr float RoomForAStriker = 2.2f, StoppedByTheFrame = 3.5f;

class LockedWave : public LevelFraming {
protected:
    game::EnemyWaveSystem* waves = nullptr;
    game::CameraFollow* follow = nullptr;

    void SetUp() override {
        LevelFraming::SetUp();
        if (HasFatalFailure()) return;
        for (eng::SceneObject* e : eng::SceneObject::findObjectsWithTag("Enemy")) e->setActive(false);
        waves = w.rt().findObjectOfType<game::EnemyWaveSystem>();
        follow = w.rt().findObjectOfType<game::CameraFollow>();
        ASSERT_NE(waves, nullptr);
        ASSERT_NE(follow, nullptr);
        ASSERT_FALSE(waves->EnemyWaves.empty());
        ASSERT_NE(waves->EnemyWaves[0].AreaCollider.get(), nullptr);
    }
    void walk(eng::KeyCode key, float seconds) {
        eng::InputFeed::keyDown(key);
        w.stepSeconds(seconds);
        eng::InputFeed::keyUp(key);
    }
    // Walks him right until the frame stops him, at a depth of the band.
    void walkToTheBound(eng::KeyCode depth) {
        if (depth != eng::KeyCode::None) walk(depth, 2);
        walk(eng::KeyCode::RightArrow, 10);
        w.stepSeconds(1);  // the camera settles
    }
    bool cameraHeld() const {
        const eng::BoxCollider* area = waves->EnemyWaves[0].AreaCollider.get();
        return std::fabs(follow->transform().position().x -
                         (area->transform().position().x + follow->AreaColliderViewOffset)) < 1e-3f;
    }
    float beyond(float metres) const { return screen(fighter->transform().position() - eng::Vec3(metres, 0, 0)).x; }
};

struct Depth {
    const char* name;
    eng::KeyCode key;  // toward that edge of the band
};
const Depth depths[] = {{"front", eng::KeyCode::DownArrow}, {"middle", eng::KeyCode::None}, {"back", eng::KeyCode::UpArrow}};

TEST_P(LockedWave, StopsTheFighterWithRoomBeyondHimInTheFrame) {
    for (const Depth& d : depths) {
        SCOPED_TRACE(d.name);
        walkToTheBound(d.key);
        ASSERT_EQ(waves->currentWave, 0) << "the first wave is still on";
        ASSERT_TRUE(cameraHeld());
        const eng::Vec3 at = fighter->transform().position();
        EXPECT_LT(beyond(RoomForAStriker), Width) << "no room beyond him at x " << at.x << " z " << at.z;
        EXPECT_GT(beyond(StoppedByTheFrame), Width) << "stopped short of the frame's edge at x " << at.x;
        fighter->transform().setPosition({at.x + 3, at.y, -2});  // back to the middle for the next depth
        w.stepSeconds(1);
    }
}

// What moves him without walking (an attack's step forward moves his
// position, a blow's knock-back his velocity) does not take him past the
// place where his walk stops while the camera is held there.
TEST_P(LockedWave, WhatCarriesHimForwardStopsWhereHisWalkDoes) {
    struct Push {
        const char* name;
        float step;    // metres he is moved at once, toward the held side
        float speed;   // or the velocity he is given for a while
    } pushes[] = {{"an attack's step of 0.3 m", 0.3f, 0}, {"a step of 1.5 m", 1.5f, 0},
                  {"a knock-back at 8 m/s", 0, 8}};
    auto* body = fighter->getComponent<eng::Rigidbody>();
    ASSERT_NE(body, nullptr);
    walkToTheBound(eng::KeyCode::None);
    ASSERT_TRUE(cameraHeld());
    const float bound = fighter->transform().position().x;
    for (const Push& p : pushes) {
        SCOPED_TRACE(p.name);
        for (int i = 0; i < 20; ++i) {
            if (p.step > 0) {
                fighter->transform().setPosition(fighter->transform().position() - eng::Vec3(p.step, 0, 0));
            } else {
                const eng::Vec3 v = body->velocity();
                body->setVelocity({-p.speed, v.y, v.z});
            }
            w.step();
        }
        w.stepSeconds(0.5f);
        ASSERT_TRUE(cameraHeld());
        EXPECT_LT(beyond(RoomForAStriker), Width) << "pushed to x " << fighter->transform().position().x;
        EXPECT_NEAR(fighter->transform().position().x, bound, 0.1f) << "held where his walk stopped";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LockedWave, ::testing::Values("Level1", "Level2", "Level3"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

INSTANTIATE_TEST_SUITE_P(Levels, LevelFraming, ::testing::Values("Level1", "Level2", "Level3"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

}  // namespace
