// How much each way of anti-aliasing softens a slanted edge in real frames,
// switched through the settings store between frames.
#include <cmath>
#include <string>

#include "engine/data/settings_store.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_quality.h"
#include "gfx/gfx_fixture.h"

namespace gfx {
namespace {

// A dark unlit square turned 30° on a light background, seen straight on.
const char* kEdge = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -5],
   "components": [{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0.95, 0.95, 0.95, 1]}]},
  {"name": "Square", "rotation": [0, 0, 30], "scale": [2.5, 2.5, 0.1],
   "components": [{"type": "MeshRenderer", "mesh": "Cube", "color": [0.05, 0.05, 0.05], "lit": false}]}
]})";

struct SmoothCase {
    const char* name;
    int setting;
};

class Smoothing : public GfxTest {
protected:
    void TearDown() override {
        eng::SettingsStore::deleteKey(eng::sdl::SceneRenderer::AntiAliasingKey);
        GfxTest::TearDown();
    }
    // Neighbouring pixels in a row that jump across nearly the whole range
    // between the square and the background: the hard steps of a jagged edge.
    int hardSteps() const {
        int n = 0;
        for (int y = 20; y < H - 20; ++y)
            for (int x = 1; x < W; ++x) {
                const int a = at(x - 1, y).sum(), b = at(x, y).sum();
                if (std::abs(a - b) > 600) ++n;
            }
        return n;
    }
    int steps(int setting) {
        eng::SettingsStore::setInt(eng::sdl::SceneRenderer::AntiAliasingKey, setting);
        frame();
        return hardSteps();
    }
};

TEST_P(Smoothing, EachWayOfAntiAliasingLeavesFewerHardStepsAlongASlantedEdge) {
    ASSERT_TRUE(w.loadSceneJson(kEdge));
    const int off = steps(0);
    save("edge_off");
    ASSERT_GT(off, 100) << "the slanted edges without smoothing";
    for (SmoothCase c : {SmoothCase{"multisampling", 1}, SmoothCase{"filter", 2}}) {
        const int on = steps(c.setting);
        save(std::string("edge_") + c.name);
        EXPECT_LT(on, off / 2) << c.name << ": " << on << " hard steps against " << off << " without";
    }
    // Switched back off at the next frame, without a restart.
    EXPECT_EQ(steps(0), off);
    // No setting: the image filter on desktop OpenGL, multisampling on OpenGL ES.
    eng::SettingsStore::deleteKey(eng::sdl::SceneRenderer::AntiAliasingKey);
    frame();
    const eng::sdl::AntiAliasing shipped =
        GetParam() == Target::Gles ? eng::sdl::AntiAliasing::Multisample : eng::sdl::AntiAliasing::Filter;
    EXPECT_EQ(scene.defaultAntiAliasing(), shipped);
    EXPECT_EQ(renderer.antiAliasing, shipped);
    EXPECT_EQ(eng::RenderQuality::defaultAntiAliasing(), static_cast<int>(shipped)) << "what the options show";
    EXPECT_LT(hardSteps(), off / 2) << "smoothed by default";
    // A value the renderer does not know reads as the default and is reported.
    const int bad = steps(7);
    EXPECT_LT(bad, off / 2);
    bool reported = false;
    for (const std::string& e : w.errors()) reported |= e.find("AntiAliasing = 7") != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST_P(Smoothing, TheFilterLeavesAStraightEdgeAsHardAsItIs) {
    // The same square not turned: its sides run along the columns, with no step to smooth.
    std::string straight = kEdge;
    straight.replace(straight.find("[0, 0, 30]"), 10, "[0, 0, 0]");
    ASSERT_TRUE(w.loadSceneJson(straight));
    const int off = steps(0);
    ASSERT_GT(off, 100) << "the square's two sides, a hard step in every row";
    const int filtered = steps(2);
    save("straight_filter");
    // Only the rows at the corners may soften.
    EXPECT_GE(filtered, off - 4) << filtered << " hard steps against " << off << " without";
}

TEST_P(Smoothing, ACameraWithNothingButItsClearIsNotSmoothed) {
    // Only the camera: the screens made of canvases draw like this.
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -5],
       "components": [{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0.2, 0.4, 0.6, 1]}]}]})"));
    for (SmoothCase c : {SmoothCase{"multisampling", 1}, SmoothCase{"filter", 2}}) {
        SCOPED_TRACE(c.name);
        steps(c.setting);
        EXPECT_EQ(renderer.stats().drawCalls, 0) << "no pass over an image with no edges";
        for (Rgb p : {at(5, 5), at(W / 2, H / 2), at(W - 5, H - 5)}) {
            EXPECT_NEAR(p.r, 51, 2);
            EXPECT_NEAR(p.g, 102, 2);
            EXPECT_NEAR(p.b, 153, 2);
        }
    }
    // Something to draw: the filter's pass comes back.
    auto* cube = eng::SceneObject::create("Cube");
    cube->addComponent<eng::MeshRenderer>();
    steps(2);
    EXPECT_GE(renderer.stats().drawCalls, 2) << "the cube and the filter pass";
}

INSTANTIATE_TEST_SUITE_P(Targets, Smoothing, ::testing::Values(Target::Window, Target::Offscreen, Target::Gles),
                         TargetName());

}  // namespace
}  // namespace gfx
