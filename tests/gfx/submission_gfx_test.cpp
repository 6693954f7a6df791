// The way a frame is handed to the driver (meshes flushed in runs, a camera's
// image finished after the canvases' triangles were built) must not change a
// pixel of it: frames drawn each way are compared pixel for pixel.
#include <string>
#include <vector>

#include <functional>

#include "engine/data/settings_store.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "gfx/gfx_fixture.h"

namespace gfx {
namespace {

// Overlapping shapes of every mesh kind (one mirrored, one see-through, one
// textured), lit by the sun with its shadow map, and a second camera drawing
// a small view of them in the top-right corner, as the HUD portrait does.
const char* kShapes = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 1.5, -7], "rotation": [10, 0, 0],
   "components": [{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0.5, 0.6, 0.8, 1]}]},
  {"name": "Corner Camera", "position": [0, 1, -3],
   "components": [{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0.1, 0.1, 0.1, 1],
                   "depth": 50, "rect": [0.7, 0.6, 0.25, 0.3]}]},
  {"name": "Sun", "rotation": [50, 30, 0],
   "components": [{"type": "Light", "shadows": true}]},
  {"name": "Ground", "scale": [2, 1, 2],
   "components": [{"type": "MeshRenderer", "mesh": "Plane", "color": [0.4, 0.4, 0.4]}]},
  {"name": "Box", "position": [-1.5, 0.6, 0], "rotation": [0, 30, 0], "scale": [1, 1.2, 1],
   "components": [{"type": "MeshRenderer", "mesh": "Cube", "color": [0.8, 0.2, 0.2], "texture": "levels/brick_flats"}]},
  {"name": "Mirrored Box", "position": [1.5, 0.6, 0], "rotation": [0, -20, 0], "scale": [-1, 1.2, 1],
   "components": [{"type": "MeshRenderer", "mesh": "Cube", "color": [0.2, 0.7, 0.3]}]},
  {"name": "Ball", "position": [0, 1, 0.5], "scale": [1.3, 1.3, 1.3],
   "components": [{"type": "MeshRenderer", "mesh": "Sphere", "color": [0.9, 0.8, 0.2]}]},
  {"name": "Far Ball", "position": [3, 0.5, 12], "scale": [0.4, 0.4, 0.4],
   "components": [{"type": "MeshRenderer", "mesh": "Sphere", "color": [0.3, 0.3, 0.9]}]},
  {"name": "Limb", "position": [-0.5, 1.2, -0.5], "rotation": [0, 0, 60], "scale": [0.3, 0.6, 0.3],
   "components": [{"type": "MeshRenderer", "mesh": "Capsule", "color": [0.9, 0.6, 0.5]}]},
  {"name": "Post", "position": [0.8, 1, -0.8], "scale": [0.2, 1, 0.2],
   "components": [{"type": "MeshRenderer", "mesh": "Cylinder", "color": [0.3, 0.3, 0.3]}]},
  {"name": "Pane", "position": [0.2, 1, -1.5], "rotation": [0, 15, 0],
   "components": [{"type": "MeshRenderer", "mesh": "Quad", "color": [0.2, 0.5, 1, 0.5]}]}
]})";

struct SubmitCase {
    const char* name;
    int antiAliasing;  // the setting: 0 off, 1 multisampling, 2 filter
};

class FrameSubmission : public GfxTest {
protected:
    void TearDown() override {
        eng::SettingsStore::deleteKey(eng::sdl::SceneRenderer::AntiAliasingKey);
        GfxTest::TearDown();
    }
    // A canvas image over part of the corner camera's view, and a label.
    void addCanvas() {
        using namespace eng;
        auto* canvasObj = SceneObject::create("HUD");
        canvasObj->addComponent<Canvas>()->setSortingOrder(5);
        auto* boxObj = SceneObject::create("Box", canvasObj);
        auto* rect = boxObj->addComponent<RectTransform>();
        rect->setAnchors({0, 0}, {0, 0});
        rect->setPivot({0, 0});
        rect->setSizeDelta({60, 40});
        rect->setAnchoredPosition({BoxX, BoxY});
        boxObj->addComponent<Image>()->setColor(Color(1, 0, 1));
        auto* labelObj = SceneObject::create("Label", canvasObj);
        auto* labelRect = labelObj->addComponent<RectTransform>();
        labelRect->setAnchors({0, 0}, {0, 0});
        labelRect->setPivot({0, 0});
        labelRect->setSizeDelta({240, 50});
        labelRect->setAnchoredPosition({20, 20});
        auto* label = labelObj->addComponent<Text>();
        auto font = std::make_shared<Font>();
        font->name = "TestLabel";
        label->setFont(font);
        label->setText("Round 2 FIGHT");
        label->setFontSize(28);
        label->setColor(Color(1, 1, 1));
    }
    // Draws a frame and returns its pixels.
    std::vector<uint8_t> draw(int flushEvery) {
        renderer.flushEveryTriangles = flushEvery;
        frame();
        return pixels;
    }
    static int differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        if (a.size() != b.size()) return -1;
        int n = 0;
        for (size_t i = 0; i + 3 < a.size(); i += 4)
            n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
        return n;
    }
    // The canvas box sits over the corner camera's view (x 448..608, y 216..324 of 640 × 360).
    static constexpr float BoxX = 500, BoxY = 250;
};

const SubmitCase kSubmitCases[] = {{"off", 0}, {"multisampling", 1}, {"filter", 2}};

TEST_P(FrameSubmission, FlushingMeshesInRunsAndFinishingCamerasLateLeaveEveryPixelAsItWas) {
    ASSERT_TRUE(w.loadSceneJson(kShapes));
    addCanvas();
    for (const SubmitCase& c : kSubmitCases) {
        SCOPED_TRACE(c.name);
        eng::SettingsStore::setInt(eng::sdl::SceneRenderer::AntiAliasingKey, c.antiAliasing);
        const std::vector<uint8_t> whole = draw(0);
        EXPECT_EQ(renderer.stats().earlyFlushes, 0);
        EXPECT_EQ(differing(whole, draw(0)), 0) << "the same frame twice (the comparison itself)";
        // A flush after every run of meshes: the most runs there can be.
        const std::vector<uint8_t> runs = draw(1);
        EXPECT_GE(renderer.stats().earlyFlushes, 5) << "the meshes went to the driver in runs";
        EXPECT_EQ(differing(whole, runs), 0);
        save(std::string("submission_") + c.name);
        // The canvas is drawn over the corner camera's finished image, which is drawn over the main one.
        const Rgb box = at(static_cast<int>(BoxX) + 30, static_cast<int>(BoxY) + 20);
        EXPECT_GT(box.r, 240);
        EXPECT_LT(box.g, 15);
        EXPECT_GT(box.b, 240);
        const Rgb corner = at(static_cast<int>(W * 0.7f) + 4, static_cast<int>(H * 0.9f) - 4);
        EXPECT_LT(corner.sum(), 3 * 40) << "the corner camera's dark sky";
        const Rgb sky = at(10, H - 10);
        EXPECT_GT(sky.b, 150) << "the main camera's sky";
    }
}

TEST_P(FrameSubmission, AFrameReadBeforeItsCameraIsFinishedHoldsTheFinishedImage) {
    ASSERT_TRUE(w.loadSceneJson(kShapes));
    eng::SettingsStore::setInt(eng::sdl::SceneRenderer::AntiAliasingKey, 2);
    const std::vector<uint8_t> finished = draw(0);
    // The same view drawn straight through the renderer, left unfinished.
    eng::Camera* cam = eng::Camera::main();
    ASSERT_NE(cam, nullptr);
    eng::sdl::CameraView v;
    v.view = cam->worldToCameraMatrix();
    v.proj = cam->projectionMatrix();
    v.position = cam->transform().position();
    v.forward = cam->transform().forward();
    v.right = cam->transform().right();
    v.up = cam->transform().up();
    v.width = W;
    v.height = H;
    v.background = cam->backgroundColor;
    renderer.antiAliasing = eng::sdl::AntiAliasing::Filter;
    renderer.beginFrame(W, H);
    renderer.drawCamera(v, eng::RenderWorld::get());
    std::vector<uint8_t> read;
    int rw = 0, rh = 0;
    ASSERT_TRUE(renderer.readPixels(read, rw, rh));
    ASSERT_EQ(read.size(), finished.size());
    // The corner camera and its image are missing here; the main view is all there.
    int same = 0, total = 0;
    for (int y = 0; y < H / 2; ++y)
        for (int x = 0; x < W; ++x, ++total) {
            const size_t i = (static_cast<size_t>(H - 1 - y) * W + x) * 4;
            same += read[i] == finished[i] && read[i + 1] == finished[i + 1] && read[i + 2] == finished[i + 2];
        }
    EXPECT_EQ(same, total) << "the lower half, which only the main camera draws";
}

// Particle systems blend in the order a depth-first walk of the scene meets
// them, whatever order they were switched on in: the one met last is on top.
struct BlendOrderCase {
    const char* name;
    // Makes two systems at the same place, `under` met first in the scene's
    // walk and `over` after it, switched on in the other order.
    std::function<void(eng::ParticleSystem*& under, eng::ParticleSystem*& over)> make;
};

eng::ParticleSystem* addSpot(eng::SceneObject* o, const eng::Color& c) {
    auto* ps = o->addComponent<eng::ParticleSystem>();
    ps->emission.enabled = false;
    ps->shape.enabled = false;
    ps->startSpeed = 0;
    ps->startLifetime = 100;
    ps->startSize = 1.5f;
    ps->playOnAwake = false;
    ps->blend = eng::ParticleBlend::AlphaBlended;
    ps->startColor = eng::ColorRange(c);
    return ps;
}

TEST_P(FrameSubmission, ParticleSystemsBlendInTheScenesOrderNotTheOrderTheyWereSwitchedOnIn) {
    using eng::SceneObject;
    const eng::Color red(1, 0, 0, 1), blue(0, 0, 1, 1);
    const BlendOrderCase cases[] = {
        {"a later root over an earlier one switched on after it",
         [&](eng::ParticleSystem*& under, eng::ParticleSystem*& over) {
             SceneObject* first = SceneObject::create("First");
             first->setActive(false);
             under = addSpot(first, red);
             over = addSpot(SceneObject::create("Second"), blue);
             first->setActive(true);
         }},
        {"a child's system over its parent's own, switched on later",
         [&](eng::ParticleSystem*& under, eng::ParticleSystem*& over) {
             SceneObject* parent = SceneObject::create("Parent");
             under = addSpot(parent, red);
             under->setEnabled(false);
             over = addSpot(SceneObject::create("Child", parent), blue);
             under->setEnabled(true);
         }},
        {"a later root over the deep child of an earlier one",
         [&](eng::ParticleSystem*& under, eng::ParticleSystem*& over) {
             SceneObject* first = SceneObject::create("First");
             SceneObject* deep = SceneObject::create("Deep", SceneObject::create("Middle", first));
             deep->setActive(false);
             under = addSpot(deep, red);
             over = addSpot(SceneObject::create("Second"), blue);
             deep->setActive(true);
         }},
        {"a later sibling's child over an earlier sibling",
         [&](eng::ParticleSystem*& under, eng::ParticleSystem*& over) {
             SceneObject* root = SceneObject::create("Root");
             SceneObject* a = SceneObject::create("A", root);
             SceneObject* b = SceneObject::create("B", root);
             a->setActive(false);
             under = addSpot(a, red);
             over = addSpot(SceneObject::create("B1", b), blue);
             a->setActive(true);
         }},
    };
    for (const BlendOrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(w.loadSceneJson(R"({"objects": [
          {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -5],
           "components": [{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0.9, 0.9, 0.9, 1]}]}]})"));
        eng::ParticleSystem *under = nullptr, *over = nullptr;
        c.make(under, over);
        ASSERT_TRUE(under && over);
        frame();
        under->emit(1);
        over->emit(1);
        frame();
        ASSERT_EQ(under->particleCount(), 1);
        ASSERT_EQ(over->particleCount(), 1);
        const Rgb mid = at(W / 2, H / 2);
        EXPECT_GT(mid.b, 200) << "the system met later is on top";
        EXPECT_LT(mid.r, 40);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FrameSubmission, ::testing::Values(Target::Window, Target::Offscreen, Target::Gles),
                         TargetName());

}  // namespace
}  // namespace gfx
