/*
 * Draws the first level's interface to a window and to an offscreen target, and checks the colours
 * of sampled pixels. Each test begins with start(), which loads the level and sets m; inside()
 * then turns an element's path into a screen point through m, and at() reads the colour drawn
 * there. A change to the interface reaches the pixels only with the next frame(), so colours to
 * compare are read on both sides of one. TearDown puts back the static touch flag and the time
 * scale, which would otherwise carry over into the next test.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/fx/radial_blur.h"
#include "game/ui/touch_controls_toggle.h"
#include "game/ui/ui_manager.h"
#include "gfx/gfx_fixture.h"

namespace gfx {
namespace {

using game::UIManager;

// The first level with its user interface, drawn as the player sees it.
class ScreensGfx : public GfxTest {
protected:
    // Null until start() has loaded the level; inside() needs it set.
    UIManager* m = nullptr;
    void start() {
        ASSERT_TRUE(w.loadScene("Level1"));
        for (int i = 0; i < 100; ++i) w.step();  // past the level's fade-in
        m = UIManager::Instance.get();
        ASSERT_NE(m, nullptr);
    }
    // The screen point at a fraction (fx, fy) of an element's rectangle.
    eng::Vec3 inside(const std::string& path, float fx, float fy) {
        eng::SceneObject* o = m->gameObject()->findChild(path);
        EXPECT_NE(o, nullptr) << path;
        // Stays at zero when the path is not found: the test then fails with the path in its
        // message, and the point is the origin.
        std::array<eng::Vec3, 4> c{};
        if (o) eng::RectTransform::on(o)->getWorldCorners(c);
        // Corners 0 and 2 lie diagonally opposite. With (100, 20) and (300, 60), the fractions
        // (0.1, 0.5) give (120, 40).
        return c[0] + (c[2] - c[0]) * eng::Vec3(fx, fy, 0);
    }
    // White fails this on green and blue, and a dark background fails it on red.
    static bool orange(Rgb p) { return p.r > 200 && p.g > 120 && p.g < 200 && p.b < 90; }
    void TearDown() override {
        game::TouchControlsToggle::forceTouchScreen = false;
        eng::Time::setTimeScale(1);
        GfxTest::TearDown();
    }
};

TEST_P(ScreensGfx, TheHudShowsTheLevelProgressBarFilledToItsAmount) {
    start();
    // Half full puts the sample at 0.1 in the filled part and the one at 0.9 in the empty part,
    // both well away from the edge at 0.5.
    m->_levelCompleteBar->setFillAmount(0.5f);
    m->_levelCompleteProgress->setText("50 %");
    frame();
    save("hud");
    Rgb filled = at(inside("HUD/LevelProgress/Back/Fill", 0.1f, 0.5f));
    Rgb empty = at(inside("HUD/LevelProgress/Back/Fill", 0.9f, 0.5f));
    EXPECT_TRUE(orange(filled)) << filled.r << "," << filled.g << "," << filled.b;
    EXPECT_LT(empty.sum(), 250) << "the unfilled part shows the dark back";
    Rgb pause = at(inside("HUD/PauseButton/BarL", 0.5f, 0.5f));
    EXPECT_GT(pause.sum(), 600) << "the pause button's white bar";
}

TEST_P(ScreensGfx, ThePauseScreenDimsTheSceneAndShowsItsButtons) {
    start();
    frame();
    Rgb before = at(W / 8, H / 2);
    m->ShowMenu2(UIManager::Pause);
    frame();
    save("pause");
    Rgb after = at(W / 8, H / 2);
    // The bound is relative, as the brightness depends on the scene: a sum of 400 before must fall
    // below 240.
    EXPECT_LT(after.sum(), before.sum() * 0.6f) << "the scene is dimmed";
    EXPECT_TRUE(orange(at(inside("Pause/Panel/ResumeButton", 0.1f, 0.5f))));
    Rgb panel = at(inside("Pause/Panel", 0.05f, 0.5f));
    EXPECT_LT(panel.sum(), 90) << "the dark panel";
}

TEST_P(ScreensGfx, TheTouchControlsAppearWhenAskedFor) {
    start();
    frame();
    Rgb before = at(inside("TouchScreenControls/Controls/PunchButton", 0.5f, 0.25f));
    game::TouchControlsToggle::forceTouchScreen = true;
    m->getComponent<game::TouchControlsToggle>()->SetTouchScreen(true);
    w.step();
    frame();
    save("touch");
    Rgb punch = at(inside("TouchScreenControls/Controls/PunchButton", 0.5f, 0.25f));
    EXPECT_GT(punch.r, punch.g + 60) << "the red punch button";
    // Without this, a red scene behind the button could pass for the button.
    EXPECT_NE(punch.r, before.r);
    Rgb knob = at(inside("TouchScreenControls/Controls/Stick/Knob", 0.5f, 0.5f));
    EXPECT_GT(knob.sum(), 450) << "the light stick knob";
}

TEST_P(ScreensGfx, TheRadialBlurChangesThePicture) {
    start();
    m->DisableAllScreens();  // the picture of the scene alone
    frame();
    // A copy, because the next frame() replaces the contents of pixels.
    std::vector<uint8_t> sharp = pixels;
    game::RadialBlur::open();
    ASSERT_TRUE(game::RadialBlur::isOpen());
    game::RadialBlur::_instance->SampleStrength = 20;
    frame();
    save("blur");
    long diff = 0;
    for (size_t i = 0; i < pixels.size(); ++i) diff += std::abs(int(pixels[i]) - int(sharp[i]));
    // Four bytes make a pixel. At 640 × 360 that is 230400 pixels, and the whole-number quotient
    // must reach 5, a total change of at least 1152000.
    EXPECT_GT(diff / static_cast<long>(pixels.size() / 4), 4) << "mean change per pixel";
    // The centre of a radial blur stays (nearly) where it was.
    Rgb c0{sharp[(size_t(H / 2) * W + W / 2) * 4], sharp[(size_t(H / 2) * W + W / 2) * 4 + 1], 0};
    Rgb c1 = at(W / 2, H / 2);
    // Only red is compared; the blue of c0 is a filler 0, so its sum would mean nothing.
    EXPECT_NEAR(c0.r, c1.r, 40);
    game::RadialBlur::close();
    frame();
    long back = 0;
    for (size_t i = 0; i < pixels.size(); ++i) back += std::abs(int(pixels[i]) - int(sharp[i]));
    // A quarter of the blurred change rather than zero, so small differences between two frames of
    // the scene are allowed.
    EXPECT_LT(back, diff / 4) << "closed, the picture is sharp again";
}

INSTANTIATE_TEST_SUITE_P(Targets, ScreensGfx, ::testing::Values(Target::Window, Target::Offscreen),
                         TargetName());

}  // namespace
}  // namespace gfx
