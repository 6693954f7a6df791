// The options screen and the touch layout editor in real frames, and the
// picture options changing the next frame without a restart. Pictures are
// saved into BRAWLER_SCREENSHOT_DIR when it is set.
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/data/settings_store.h"
#include "engine/render/camera.h"
#include "engine/render/render_quality.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/options/game_options.h"
#include "game/options/options_screen.h"
#include "game/options/touch_layout.h"
#include "game/ui/ui_manager.h"
#include "gfx/gfx_fixture.h"

namespace gfx {
namespace {

// Drives the game's own screens through button presses and public calls, then judges the result by
// single pixels or by the whole picture. Points come from the layout of the objects on screen,
// through inside(), and colours from the last picture read back, through at(). That picture
// changes only in frame(), so a press or a changed setting must be followed by frame() before at()
// can see it. Colours needed for a later comparison are copied into locals first, because the next
// frame() overwrites the shared pixels.
class OptionsGfx : public GfxTest {
protected:
    void shot(const std::string& name) {
        save(name);
        const char* dir = std::getenv("BRAWLER_SCREENSHOT_DIR");
        std::string err;
        if (dir && *dir) renderer.saveScreenshot(std::string(dir) + "/" + name + ".png", err);
    }
    // Goes from corner 0 towards the opposite corner 2 by the fractions fx and fy: on a button
    // from x 100 to 300, fx 0.08 gives x 116. A missing object marks the case failed but does not
    // stop it; the point is then (0, 0, 0).
    eng::Vec3 inside(eng::SceneObject* root, const std::string& path, float fx, float fy) {
        eng::SceneObject* o = root ? root->findChild(path) : nullptr;
        EXPECT_NE(o, nullptr) << path;
        std::array<eng::Vec3, 4> c{};
        if (o) eng::RectTransform::on(o)->getWorldCorners(c);
        return c[0] + (c[2] - c[0]) * eng::Vec3(fx, fy, 0);
    }
    // The ASSERT leaves only this helper, so after a missing object the case itself runs on. The
    // step gives the press a frame to act, but reads no picture back.
    void press(eng::SceneObject* root, const std::string& path) {
        eng::SceneObject* o = root ? root->findChild(path) : nullptr;
        ASSERT_NE(o, nullptr) << path;
        o->getComponent<eng::Button>()->press();
        w.step();
    }
    // The bounds leave out white (too much green and blue) and pure red (too little green); (240,
    // 160, 40) passes.
    static bool orange(Rgb p) { return p.r > 200 && p.g > 120 && p.g < 200 && p.b < 90; }
    // The time scale is global and would carry a pause over into the next case, so it goes back to
    // 1 here.
    void TearDown() override {
        eng::Time::setTimeScale(1);
        GfxTest::TearDown();
    }
};

TEST_P(OptionsGfx, TheOptionsScreenLiesOverTheStartScreen) {
    ASSERT_TRUE(w.loadScene("Start"));
    for (int i = 0; i < 10; ++i) w.step();
    frame();
    eng::SceneObject* start = w.find("/StartUI");
    const eng::Vec3 startButton = inside(start, "StartButton", 0.08f, 0.5f);
    const Rgb before = at(startButton);
    ASSERT_TRUE(orange(before)) << "the start button shows first";
    press(start, "OptionsButton");
    frame();
    eng::SceneObject* options = w.find("/StartUI/Options");
    ASSERT_NE(options, nullptr);
    shot("options");
    EXPECT_TRUE(orange(at(inside(options, "Panel/Main/BackButton", 0.1f, 0.5f)))) << "the back button";
    EXPECT_TRUE(orange(at(inside(options, "Panel/Accent", 0.5f, 0.5f)))) << "the panel's top edge";
    // Kept as the base for the rows below: each must be more than 60 brighter in sum than this,
    // here and on the keyboard page.
    const Rgb panel = at(inside(options, "Panel", 0.03f, 0.5f));
    EXPECT_LT(panel.sum(), 90) << "the dark panel";
    const Rgb row = at(inside(options, "Panel/Main/SoundButton", 0.03f, 0.5f));
    EXPECT_GT(row.sum(), panel.sum() + 60) << "a row stands out from the panel";
    const Rgb value = at(inside(options, "Panel/Main/LanguageButton/Value", 0.97f, 0.5f));
    (void)value;
    const eng::Vec3 beside = eng::Vec3(W * 0.05f, H * 0.5f, 0);
    EXPECT_LT(at(beside).sum(), 60) << "the start screen around the panel is dimmed";
    // The keyboard page with its two columns of actions.
    press(options, "Panel/Main/KeysButton");
    frame();
    shot("options_keys");
    EXPECT_GT(at(inside(options, "Panel/Keys/Row0", 0.03f, 0.5f)).sum(), panel.sum() + 60);
    EXPECT_GT(at(inside(options, "Panel/Keys/Row9", 0.97f, 0.5f)).sum(), panel.sum() + 60);
}

TEST_P(OptionsGfx, TheTouchLayoutEditorShowsTheControlsOverThePausedLevel) {
    ASSERT_TRUE(w.loadScene("Level1"));
    for (int i = 0; i < 100; ++i) w.step();
    game::UIManager* m = game::UIManager::Instance.get();
    ASSERT_NE(m, nullptr);
    eng::SceneObject* ui = m->gameObject();
    m->ShowMenu2(game::UIManager::Pause);
    w.step();
    frame();
    // Taken once and used for every later reading of the button, so all of them compare the same
    // pixel.
    const eng::Vec3 punchAt = inside(ui, "TouchScreenControls/Controls/PunchButton", 0.5f, 0.2f);
    const Rgb hidden = at(punchAt);
    press(ui, "Pause/Panel/OptionsButton");
    eng::SceneObject* options = ui->findChild("Options");
    ASSERT_NE(options, nullptr);
    press(options, "Panel/Main/TouchButton");
    game::TouchLayoutEditor* ed = game::TouchLayoutEditor::Active();
    ASSERT_NE(ed, nullptr);
    ed->Next();  // the stick first, then the punch button
    frame();
    shot("touch_layout");
    const Rgb punch = at(punchAt);
    EXPECT_GT(punch.r, punch.g + 50) << "the red punch button shows, tinted as the one picked";
    EXPECT_NE(punch.r, hidden.r) << "it was not there under the pause screen";
    // The toolbar's dark strip along the top, drawn with its own colour and
    // opacity over whatever the level shows there.
    eng::SceneObject* toolbar = options->findChild("Touch/Bar");
    ASSERT_NE(toolbar, nullptr);
    auto* strip = toolbar->getComponent<eng::Image>();
    ASSERT_NE(strip, nullptr);
    const eng::Color dark = strip->color();
    EXPECT_LT((dark.r + dark.g + dark.b) * 255, 90) << "a dark strip";
    EXPECT_GT(dark.a, 0.7f);
    const Rgb bar = at(W / 2 + 200, H - 4);
    // The strip is switched off for one frame to read what it covers, then on again and redrawn,
    // since the done button is read from the picture after that.
    strip->setEnabled(false);
    frame();
    const Rgb under = at(W / 2 + 200, H - 4);
    strip->setEnabled(true);
    frame();
    // Ordinary alpha blending on the 0 to 255 scale: a strip channel of 0.1 at opacity 0.8 over a
    // level value of 100 gives 0.8 * 25.5 + 0.2 * 100 = 40.4.
    auto blend = [&](float c, int b) { return dark.a * c * 255 + (1 - dark.a) * b; };
    EXPECT_NEAR(bar.r, blend(dark.r, under.r), 10) << "the toolbar's dark strip at the top";
    EXPECT_NEAR(bar.g, blend(dark.g, under.g), 10);
    EXPECT_NEAR(bar.b, blend(dark.b, under.b), 10);
    EXPECT_TRUE(orange(at(inside(options, "Touch/Done", 0.5f, 0.1f)))) << "its done button";
    // What lies behind the button (the paused level): the button is judged by
    // what it adds to that, whatever colour the level shows there.
    eng::SceneObject* punchButton = ui->findChild("TouchScreenControls/Controls/PunchButton");
    ASSERT_NE(punchButton, nullptr);
    auto* group = punchButton->getComponent<eng::CanvasGroup>();
    if (!group) group = punchButton->addComponent<eng::CanvasGroup>();
    const float shown = group->alpha();
    // Alpha 0 hides the button but leaves the object active, and the old value is put back
    // afterwards.
    group->setAlpha(0);
    frame();
    const Rgb behind = at(punchAt);
    group->setAlpha(shown);
    frame();
    // Also shows that the picture holds still between frames; otherwise the difference between
    // punch and behind could come from the level.
    ASSERT_EQ(at(punchAt).r, punch.r) << "the button is back as it was";
    auto apart = [](Rgb a, Rgb b) {
        return std::sqrt(float((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b)));
    };
    const float full = apart(punch, behind);
    EXPECT_GT(full, 60.f) << "the punch button is drawn over what lies behind it";
    // Compares gains, not colours: from (40, 50, 60) to (160, 80, 80) red gains 120 and green 30,
    // and 120 is more than 30 + 30.
    EXPECT_GT(punch.r - behind.r, punch.g - behind.g + 30) << "and it adds red";
    // Made smaller and fainter, the button shows the change at once: drawn
    // at a lower opacity it stands out from what is behind it in proportion.
    const game::TouchLayout* layout = w.rt().findObjectOfType<game::TouchLayout>();
    ASSERT_NE(layout, nullptr);
    const float before = layout->Current("PunchButton").alpha;
    for (int i = 0; i < 4; ++i) ed->LessOpaque();
    const float after = layout->Current("PunchButton").alpha;
    ASSERT_LT(after, before - 0.3f);
    frame();
    shot("touch_layout_faint");
    const Rgb faint = at(punchAt);
    // Blending is linear, so the distance from the background shrinks as the opacity does. From
    // 0.9 down to 0.5 the ratio is 0.56: a full distance of 120 should fall to about 67, give or
    // take 12.
    EXPECT_NEAR(apart(faint, behind) / full, after / before, 0.1f)
        << "fainter: at opacity " << after << " instead of " << before << " it stands " << apart(faint, behind)
        << " from what is behind it, against " << full;
}

// Shadows off, blobs only, and full: the picture of the level changes at once.
TEST_P(OptionsGfx, ShadowSettingsChangeTheNextFrame) {
    ASSERT_TRUE(w.loadScene("Level1"));
    for (int i = 0; i < 100; ++i) w.step();
    game::UIManager::Instance->DisableAllScreens();
    // Returns a copy of the pixels, as the next call draws over them.
    auto picture = [&](game::ShadowOption s) {
        game::GameOptions::SetShadows(s);
        frame();
        return pixels;
    };
    // Each pixel adds 765 (3 * 255) less its three channels: black adds 765, white 0, (100, 100,
    // 100) adds 465. The step of 4 passes over the alpha byte.
    auto darkness = [](const std::vector<uint8_t>& p) {
        long sum = 0;
        for (size_t i = 0; i < p.size(); i += 4) sum += 765 - (p[i] + p[i + 1] + p[i + 2]);
        return sum;
    };
    const auto full = picture(game::ShadowOption::Full);
    const auto blob = picture(game::ShadowOption::Blob);
    const auto off = picture(game::ShadowOption::Off);
    shot("shadows_off");
    EXPECT_GT(darkness(full), darkness(blob)) << "the shadow map darkens the scenery";
    EXPECT_GT(darkness(blob), darkness(off)) << "the units' blobs darken the ground";
    // Nothing is set in place of the removed key, so the next frame has to find the default by
    // itself. The allowed drift is a tenth of the gap between full and off, which keeps the result
    // well apart from shadows off.
    eng::SettingsStore::deleteKey(eng::RenderQuality::ShadowsKey);
    frame();
    // (the idle fighter breathes between frames: near, not equal)
    EXPECT_LT(std::labs(darkness(pixels) - darkness(full)), (darkness(full) - darkness(off)) / 10) << "full is the default";
}

// The fixed name works only while there is a single target: test names within a suite must be
// unique.
INSTANTIATE_TEST_SUITE_P(Targets, OptionsGfx, ::testing::Values(Target::Window),
                         [](const auto&) { return std::string("Window"); });

}  // namespace
}  // namespace gfx
