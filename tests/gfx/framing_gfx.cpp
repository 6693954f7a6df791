// The game camera's frame over the real levels: what shows at the street's
// ends, the skyline along the street, and where the fight sits while a wave
// holds the camera.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "game/fx/camera_follow.h"
#include "game/ui/ui_manager.h"
#include "gfx/gfx_fixture.h"

namespace gfx {
namespace {

class FramingGfx : public GfxTest {
protected:
    game::CameraFollow* follow = nullptr;
    eng::Camera* cam = nullptr;

    void open(const std::string& level) {
        ASSERT_TRUE(w.loadScene(level));
        for (int i = 0; i < 5; ++i) w.step();
        follow = w.rt().findObjectOfType<game::CameraFollow>();
        ASSERT_NE(follow, nullptr);
        cam = eng::Camera::main();
        ASSERT_NE(cam, nullptr);
        // Only the street is judged: the heads-up display goes.
        if (game::UIManager* ui = game::UIManager::Instance.get()) ui->gameObject()->setActive(false);
    }
    // The screen row (from the bottom) of the horizon: a far point straight
    // ahead at the camera's own height.
    float horizonRow() const {
        const eng::Vec3 at = cam->transform().position();
        eng::Vec3 ahead = cam->transform().forward();
        ahead.y = 0;
        return cam->worldToScreenPoint(at + glm::normalize(ahead) * 1000.f).y;
    }
    // Pixels below the horizon that are the clear colour: places where the
    // street has nothing to draw.
    int skyBelowHorizon(int& rows, std::string& where) const {
        const eng::Color c = cam->backgroundColor;
        const Rgb sky{static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
                      static_cast<int>(std::lround(c.b * 255))};
        rows = std::clamp(static_cast<int>(std::floor(horizonRow())) - 1, 0, H);
        int n = 0, x0 = W, y0 = H, x1 = -1, y1 = -1;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < W; ++x) {
                const Rgb p = at(x, y);
                if (std::abs(p.r - sky.r) > 6 || std::abs(p.g - sky.g) > 6 || std::abs(p.b - sky.b) > 6) continue;
                ++n;
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        where = n ? "x " + std::to_string(x0) + ".." + std::to_string(x1) + ", y " + std::to_string(y0) + ".." +
                        std::to_string(y1) + " from the bottom left"
                  : "";
        return n;
    }
};

TEST_P(FramingGfx, NeitherEndOfAnyLevelShowsTheSkyBelowTheHorizon) {
    struct Case {
        const char* level;
        float aimX;  // far past the end: the camera stops at its own limit
    } cases[] = {{"Level1", 50}, {"Level1", -150}, {"Level2", 50}, {"Level2", -150}, {"Level3", 50}, {"Level3", -150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + (c.aimX > 0 ? " start" : " end"));
        open(c.level);
        if (HasFatalFailure()) return;
        // The camera follows a marker instead of the fighter, and snaps to it;
        // with no wave area it is held by the level's own limits alone.
        eng::SceneObject* aim = eng::SceneObject::create("Aim");
        aim->transform().setPosition({c.aimX, 0, -2});
        follow->target = aim;
        follow->DampX = 1000;
        follow->CurrentAreaCollider = nullptr;
        // Units are not scenery (and a dark coat can match a night sky).
        for (const char* tag : {"Player", "Enemy"})
            for (eng::SceneObject* u : eng::SceneObject::findObjectsWithTag(tag)) u->setActive(false);
        for (int i = 0; i < 3; ++i) frame();
        const float x = follow->transform().position().x;
        EXPECT_FLOAT_EQ(x, c.aimX > 0 ? follow->MinLeft : follow->MaxRight) << "the camera stands at its limit";
        int rows = 0;
        std::string where;
        const int n = skyBelowHorizon(rows, where);
        EXPECT_GT(rows, H / 3) << "the horizon is not in the upper part of the frame";
        EXPECT_EQ(n, 0) << "sky pixels below the horizon at camera x " << x << ": " << where;
        save(std::string("framing_") + c.level + (c.aimX > 0 ? "_start" : "_end"));
    }
}

// Along every street, the top of the frame shows where the buildings end:
// the sky over part of its width, and a roofline that rises and falls (rows
// of different heights) high above the horizon, not a facade all across nor
// an empty sky.
TEST_P(FramingGfx, EveryStretchOfEveryStreetShowsItsSkylineAtTheTopOfTheFrame) {
    constexpr int Stops = 8;
    for (const char* level : {"Level1", "Level2", "Level3"}) {
        open(level);
        if (HasFatalFailure()) return;
        for (const char* tag : {"Player", "Enemy"})
            for (eng::SceneObject* u : eng::SceneObject::findObjectsWithTag(tag)) u->setActive(false);
        eng::SceneObject* aim = eng::SceneObject::create("Aim");
        follow->target = aim;
        follow->DampX = 1000;
        follow->CurrentAreaCollider = nullptr;
        const float from = follow->MinLeft, to = follow->MaxRight;
        for (int stop = 0; stop < Stops; ++stop) {
            const float aimX = from + (to - from) * static_cast<float>(stop) / (Stops - 1);
            SCOPED_TRACE(std::string(level) + " camera x " + std::to_string(aimX));
            aim->transform().setPosition({aimX, 0, -2});
            for (int i = 0; i < 3; ++i) frame();
            const eng::Color c = cam->backgroundColor;
            const Rgb sky{static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
                          static_cast<int>(std::lround(c.b * 255))};
            auto isSky = [&](const Rgb& p) {
                return std::abs(p.r - sky.r) <= 6 && std::abs(p.g - sky.g) <= 6 && std::abs(p.b - sky.b) <= 6;
            };
            const int horizon = static_cast<int>(horizonRow());
            // Per column: how many rows down from the top the sky reaches.
            int open = 0, risen = 0, lowest = H, highest = 0;
            for (int x = 0; x < W; ++x) {
                int depth = 0;
                while (depth < H && isSky(at(x, H - 1 - depth))) ++depth;
                const int roof = H - depth;  // the first row (from the bottom) under the sky
                if (depth > 0) {
                    ++open;
                    lowest = std::min(lowest, roof);
                    highest = std::max(highest, roof);
                }
                if (roof > horizon + H / 8) ++risen;
            }
            EXPECT_GE(open, W / 4) << "the sky shows at the top of only " << open << " of " << W << " columns";
            EXPECT_GE(risen, W * 3 / 4) << "buildings stand well above the horizon in only " << risen << " columns";
            EXPECT_GE(highest - lowest, H / 12) << "the roofline is flat: rows " << lowest << ".." << highest;
            if (stop % 3 == 0) save(std::string("skyline_") + level + "_" + std::to_string(stop));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FramingGfx, ::testing::Values(Target::Window, Target::Offscreen), TargetName());

}  // namespace
}  // namespace gfx
