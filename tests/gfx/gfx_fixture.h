#pragma once
// A test world drawn into a hidden window's OpenGL context. Cases skip when
// there is no display (run them under Xvfb: xvfb-run -a -s "-screen 0 1280x720x24").
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/gl_renderer.h"
#include "engine/backend/sdl/scene_renderer.h"
#include "engine/backend/sdl/sdl_font_metrics.h"
#include "engine/backend/sdl/sdl_window.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "support/test_world.h"

namespace gfx {

struct Rgb {
    int r, g, b;
    int sum() const { return r + g + b; }
};

// How a case draws: OpenGL 3.3 into the window's back buffer, into an
// offscreen frame, or OpenGL ES 3 (what phones run) into the window.
enum class Target { Window, Offscreen, Gles };

// The name a target's cases carry ("Window", "Offscreen", "Gles"), for
// INSTANTIATE_TEST_SUITE_P(..., TargetName()).
inline std::string targetName(Target t) {
    return t == Target::Window ? "Window" : t == Target::Offscreen ? "Offscreen" : "Gles";
}
struct TargetName {
    std::string operator()(const ::testing::TestParamInfo<Target>& i) const { return targetName(i.param); }
};

class GfxTest : public ::testing::TestWithParam<Target> {
protected:
    static constexpr int W = 640, H = 360;

    void SetUp() override {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        if (!eng::sdl::SdlWindow::displayAvailable()) GTEST_SKIP() << "no display";
        std::string err;
        eng::sdl::WindowConfig c;
        c.width = W;
        c.height = H;
        c.hidden = true;
        c.vsync = false;
        c.title = "gfx test";
        c.preferGles = GetParam() == Target::Gles;
        if (!window.open(c, err)) GTEST_SKIP() << "no OpenGL window: " << err;
        if (c.preferGles && !window.isGles()) GTEST_SKIP() << "no OpenGL ES 3 context here";
        ASSERT_TRUE(renderer.init(err)) << err;
        renderer.setOffscreen(GetParam() == Target::Offscreen);
        metrics = std::make_shared<eng::sdl::SdlFontMetrics>(renderer.text());
        eng::FontMetrics::install(metrics);
        eng::SpriteSizes::setProvider([this](const std::string& n) { return renderer.spriteSize(n); });
        scene.setFontMetrics(metrics.get());
        scene.setFrameSize(W, H);
        scene.attach(w.rt());
        eng::Screen::setSize(W, H);
        ready = true;
    }
    void TearDown() override {
        scene.detach();
        eng::FontMetrics::install(nullptr);
        eng::SpriteSizes::setProvider(nullptr);
    }

    // Steps a frame (drawn in its render phase) and reads the picture back.
    void frame() {
        w.step();
        ASSERT_TRUE(renderer.readPixels(pixels, pw, ph));
        ASSERT_EQ(pw, W);
        ASSERT_EQ(ph, H);
    }
    // The pixel at (x, y) counted from the bottom-left corner, like screen points.
    Rgb at(int x, int y) const {
        size_t i = (static_cast<size_t>(ph - 1 - y) * pw + x) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    Rgb at(const eng::Vec3& screenPoint) const {
        return at(static_cast<int>(screenPoint.x), static_cast<int>(screenPoint.y));
    }
    void save(const std::string& name) {
        std::string err;
        // CI keeps the screenshots of BRAWLER_SCREENSHOT_DIR; BRAWLER_GFX_OUT is the older name.
        const char* dir = std::getenv("BRAWLER_SCREENSHOT_DIR");
        if (!dir || !*dir) dir = std::getenv("BRAWLER_GFX_OUT");
        if (dir && *dir) renderer.saveScreenshot(std::string(dir) + "/" + name + ".png", err);
    }

    test::TestWorld w;
    eng::sdl::SdlWindow window;
    eng::sdl::GlRenderer renderer;
    eng::sdl::SceneRenderer scene{renderer};
    std::shared_ptr<eng::sdl::SdlFontMetrics> metrics;
    std::vector<uint8_t> pixels;
    int pw = 0, ph = 0;
    bool ready = false;
};

}  // namespace gfx
