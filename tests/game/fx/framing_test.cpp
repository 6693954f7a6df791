// The game camera's data over the real levels, at a 1280x720 frame: where the
// fight sits, whether verticals stand straight, and what a jump does to the view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/render/screen.h"
#include "engine/render/camera.h"
#include "game/enemies/enemy_actions.h"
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

INSTANTIATE_TEST_SUITE_P(Levels, LevelFraming, ::testing::Values("Level1", "Level2", "Level3"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

}  // namespace
