// The tap-the-box interlude and the floating tip in real frames, over a light
// game screen (the worst case for their light texts): what a player must see
// on each. The pictures are kept as <name>-<target>.png in the folder
// BRAWLER_SCREENSHOT_DIR names.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/input_feed.h"
#include "engine/platform/native_bridge.h"
#include "engine/platform/simulated_sdk.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/publisher/ad_manager.h"
#include "game/publisher/check_touch.h"
#include "game/publisher/tip.h"
#include "game/ui/language.h"
#include "gfx/gfx_fixture.h"
#include "gfx/ui_pixels.h"

namespace gfx {
namespace {

class NoticesGfx : public GfxTest {
protected:
    void SetUp() override {
        GfxTest::SetUp();
        if (!ready) return;
        eng::NativeBridge::install(std::make_shared<eng::SimulatedSdk>("NONE"));
        game::AdManager::Instance()->ShieldAddress = true;  // the interlude alone, no advertisement over it
        // The game's canvases scale from 1280 x 720, as this one does.
        ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "Screen", "components": [
            {"type": "Canvas", "renderMode": "ScreenSpaceOverlay"},
            {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1280, 720],
             "screenMatchMode": "MatchWidthOrHeight", "matchWidthOrHeight": 0.5}],
          "children": [{"name": "Light", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "Image", "color": [0.96, 0.96, 0.93, 1]}]}]}]})"));
    }
    void TearDown() override {
        if (game::Language::isEnglish()) game::Language::set(game::Language::Chinese);
        eng::NativeBridge::install(nullptr);
        GfxTest::TearDown();
    }
    void keep(const std::string& name) {
        const char* env = std::getenv("BRAWLER_SCREENSHOT_DIR");
        if (!env || !*env) return;
        std::error_code ec;
        std::filesystem::create_directories(env, ec);
        const char* target = GetParam() == Target::Window ? "window" : GetParam() == Target::Offscreen ? "offscreen" : "gles";
        std::string err;
        EXPECT_TRUE(renderer.saveScreenshot(std::string(env) + "/" + name + "-" + target + ".png", err)) << err;
    }
    Box boxOf(eng::SceneObject* o) { return screenBox(o, W, H); }
    // Pixels of `b` at least `ratio` : 1 off its most common shade (text strokes on their ground).
    size_t standingOut(Box b, double ratio, double* ground = nullptr) {
        std::vector<double> l;
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x) l.push_back(luminance(at(x, y)));
        if (l.empty()) return 0;
        std::vector<double> s = l;
        std::nth_element(s.begin(), s.begin() + s.size() / 2, s.end());
        const double g = s[s.size() / 2];
        if (ground) *ground = g;
        return static_cast<size_t>(std::count_if(l.begin(), l.end(), [&](double v) { return contrast(v, g) >= ratio; }));
    }
    size_t count(Box b, const std::function<bool(Rgb)>& f) {
        size_t n = 0;
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x) n += f(at(x, y)) ? 1 : 0;
        return n;
    }
    void press(eng::KeyCode k) {
        eng::InputFeed::keyDown(k);
        w.step();
        eng::InputFeed::keyUp(k);
        w.step(2);
    }
};

// Open: the game dimmed, a warm chest big enough to tap, a readable title,
// hint and key hint, an empty bar. Pressed by keys: the bar's fill grows on
// screen. In English the texts change and still read.
TEST_P(NoticesGfx, TheInterludeDimsTheGameShowsTheChestAndFillsItsBarByKeys) {
    game::CheckTouch::Show(nullptr);
    game::CheckTouch* c = game::CheckTouch::Instance();
    ASSERT_NE(c, nullptr);
    eng::SceneObject* root = c->gameObject();
    frame();
    keep("interlude");

    EXPECT_LT(luminance(at(4, 4)), 0.25) << "the light screen behind is dimmed";
    EXPECT_LT(luminance(at(W - 4, H - 4)), 0.25);
    const Box chest = boxOf(root->findChild("Panel/Box"));
    EXPECT_GT(chest.area(), 40 * 40) << "a chest big enough to tap";
    EXPECT_GT(count(chest, [](Rgb p) { return p.r > p.b + 40; }), size_t(chest.area() / 3))
        << "the chest is warm-coloured, not the grey of the dim";
    for (const char* text : {"Panel/Title", "Panel/Hint", "Panel/KeysHint"})
        EXPECT_GT(standingOut(boxOf(root->findChild(text)), 4.5), 20u) << text << " reads at 4.5:1 or better";
    const Box keysHint = boxOf(root->findChild("Panel/KeysHint"));
    EXPECT_GT(keysHint.y1, 0) << "the key hint is on the screen";
    EXPECT_LT(keysHint.y1, boxOf(root->findChild("Panel/Bar")).y0) << "below the bar";

    eng::SceneObject* fill = root->findChild("Panel/Bar/FillArea/Fill");
    ASSERT_NE(fill, nullptr);
    const eng::Color k = fill->getComponent<eng::Image>()->color();
    const Box bar = boxOf(root->findChild("Panel/Bar"));
    auto lit = [&] {
        return count(bar, [&](Rgb p) {
            return std::abs(p.r - int(k.r * 255)) < 40 && std::abs(p.g - int(k.g * 255)) < 40 &&
                   std::abs(p.b - int(k.b * 255)) < 40;
        });
    };
    const size_t before = lit();
    for (int i = 0; i < 3; ++i) press(eng::KeyCode::Z);
    for (int i = 0; i < 3; ++i) press(eng::KeyCode::Return);
    frame();
    keep("interlude-pressed");
    EXPECT_GT(c->progress(), 0.4f);
    EXPECT_GT(lit(), before + 50) << "the bar's fill grew on screen";

    game::Language::set(game::Language::English);
    frame();
    keep("interlude-en");
    for (const char* text : {"Panel/Title", "Panel/Hint", "Panel/KeysHint"})
        EXPECT_GT(standingOut(boxOf(root->findChild(text)), 4.5), 20u) << text << " in English";
}

// The tip: in the upper half, its text readable on its own dark plate (so
// also over a light screen), then gone.
TEST_P(NoticesGfx, TheTipPopsUpReadableAndGoes) {
    game::Tip* tip = game::Tip::Show("获得1点属性");
    ASSERT_NE(tip, nullptr);
    eng::Ref<eng::SceneObject> obj(tip->gameObject());
    w.stepSeconds(0.5f);
    frame();
    keep("tip");
    const Box b = boxOf(obj->findChild("Content"));
    EXPECT_GT(b.x1 - b.x0, 100) << "the tip has a size on screen";
    EXPECT_GT(b.y0, H / 2) << "it floats in the upper half";
    double ground = 0;
    EXPECT_GT(standingOut(b, 4.5, &ground), 60u) << "its text reads at 4.5:1 or better on its plate";
    EXPECT_LT(ground, 0.5) << "a dark plate";
    w.stepSeconds(2.f);
    frame();
    EXPECT_FALSE(obj);
    EXPECT_EQ(standingOut(b, 2), 0u) << "gone from the screen";
}

INSTANTIATE_TEST_SUITE_P(Targets, NoticesGfx, ::testing::Values(Target::Window, Target::Offscreen),
                         TargetName());

}  // namespace
}  // namespace gfx
