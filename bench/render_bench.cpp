// Frame time of the SDL/OpenGL renderer at 1280×720: 40 units built from
// primitives (12 parts each, like a humanoid rig) with blob shadows, a street
// of boxes, particle bursts and a full-screen HUD canvas (bars, names, round
// buttons, a tip text). Render/40units_shadowmap adds the sun's shadow map.
// Needs a display (run under xvfb-run -a -s "-screen 0 1280x720x24"); reports
// the median frame time and the frame rate.
#include <benchmark/benchmark.h>

#ifdef BRAWLER_SDL_BACKEND
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "engine/backend/sdl/gl_renderer.h"
#include "engine/backend/sdl/scene_renderer.h"
#include "engine/backend/sdl/sdl_font_metrics.h"
#include "engine/backend/sdl/sdl_window.h"
#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

using namespace eng;

// Swings a limb back and forth, so every frame has moving transforms.
class BenchSwing : public Component {
    COMPONENT(BenchSwing)
public:
    float phase = 0, speed = 6;
    void Update() override {
        phase += Time::deltaTime() * speed;
        transform().setLocalEulerAngles(Vec3(std::sin(phase) * 40.f, 0, 0));
    }
};
void BenchSwing::describe(ClassInfo<BenchSwing>& c) { c.field("speed", &BenchSwing::speed); }
REGISTER_COMPONENT(BenchSwing)

MeshRenderer* part(SceneObject* parent, const char* name, PrimitiveMesh mesh, Vec3 pos, Vec3 scale, Color color) {
    auto* o = SceneObject::create(name, parent);
    o->transform().setLocalPosition(pos);
    o->transform().setLocalScale(scale);
    auto* r = o->addComponent<MeshRenderer>();
    r->mesh = mesh;
    r->material.color = color;
    return r;
}

// A fighter-like rig: hips, torso, head, two arms of two parts, two legs of two parts, a belt.
void buildUnit(int i) {
    auto* root = SceneObject::create("Unit" + std::to_string(i));
    root->transform().setPosition(Vec3(-14 + (i % 10) * 3.2f, 0, -2.5f + (i / 10) * 1.6f));
    root->transform().setEulerAngles(Vec3(0, i % 2 ? 90.f : -90.f, 0));
    Color skin(0.95f, 0.75f, 0.6f), shirt(0.2f + 0.02f * (i % 8), 0.3f, 0.8f - 0.05f * (i % 5)), pants(0.2f, 0.2f, 0.25f);
    part(root, "Hips", PrimitiveMesh::Cube, {0, 0.95f, 0}, {0.45f, 0.25f, 0.25f}, pants);
    part(root, "Torso", PrimitiveMesh::Capsule, {0, 1.35f, 0}, {0.5f, 0.35f, 0.3f}, shirt);
    part(root, "Head", PrimitiveMesh::Sphere, {0, 1.85f, 0}, {0.3f, 0.33f, 0.3f}, skin);
    part(root, "Belt", PrimitiveMesh::Cylinder, {0, 1.08f, 0}, {0.48f, 0.03f, 0.28f}, Color(0.9f, 0.8f, 0.1f));
    for (int side : {-1, 1}) {
        auto* shoulder = SceneObject::create(side < 0 ? "ArmL" : "ArmR", root);
        shoulder->transform().setLocalPosition({0.32f * side, 1.6f, 0});
        shoulder->addComponent<BenchSwing>()->phase = static_cast<float>(i + side);
        part(shoulder, "Upper", PrimitiveMesh::Capsule, {0, -0.18f, 0}, {0.13f, 0.18f, 0.13f}, shirt);
        part(shoulder, "Lower", PrimitiveMesh::Capsule, {0, -0.5f, 0}, {0.11f, 0.16f, 0.11f}, skin);
        auto* hip = SceneObject::create(side < 0 ? "LegL" : "LegR", root);
        hip->transform().setLocalPosition({0.13f * side, 0.9f, 0});
        hip->addComponent<BenchSwing>()->phase = static_cast<float>(i - side);
        part(hip, "Thigh", PrimitiveMesh::Capsule, {0, -0.22f, 0}, {0.16f, 0.22f, 0.16f}, pants);
        part(hip, "Shin", PrimitiveMesh::Capsule, {0, -0.62f, 0}, {0.14f, 0.2f, 0.14f}, pants);
    }
    auto* shadow = SceneObject::create("Shadow", root);
    shadow->addComponent<BlobShadow>()->size = 0.9f;
}

RectTransform* box(SceneObject* parent, const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos, Vec2 size) {
    auto* o = SceneObject::create(name, parent);
    auto* rt = o->addComponent<RectTransform>();
    rt->setAnchors(anchorMin, anchorMax);
    rt->setSizeDelta(size);
    rt->setAnchoredPosition(pos);
    return rt;
}

void buildHud() {
    auto* c = SceneObject::create("HUD");
    c->addComponent<Canvas>();
    auto font = std::make_shared<Font>();
    font->name = "BenchFont";
    font->family = "WenQuanYi Micro Hei";
    // Two health bars with names, six round buttons, a tip.
    for (int k = 0; k < 2; ++k) {
        float x = k ? 940.f : 340.f;
        auto* back = box(c, "BarBack", {0, 1}, {0, 1}, {x, -40}, {520, 28})->gameObject()->addComponent<Image>();
        back->setColor(Color(0, 0, 0, 0.6f));
        auto* fill = box(c, "Bar", {0, 1}, {0, 1}, {x, -40}, {510, 20})->gameObject()->addComponent<Image>();
        fill->setColor(k ? Color(0.9f, 0.2f, 0.1f) : Color(0.2f, 0.9f, 0.2f));
        fill->setType(ImageType::Filled);
        fill->setFillMethod(FillMethod::Horizontal);
        fill->setFillAmount(k ? 0.4f : 0.8f);
        auto* name = box(c, "Name", {0, 1}, {0, 1}, {x, -75}, {520, 36})->gameObject()->addComponent<Text>();
        name->setFont(font);
        name->setFontSize(24);
        name->setText(k ? "街头混混 X 3" : "主角 生命提升↑");
    }
    for (int k = 0; k < 6; ++k) {
        auto* btn = box(c, "Button", {1, 0}, {1, 0}, {-90.f - 150.f * (k % 3), 90.f + 150.f * (k / 3)}, {120, 120})
                        ->gameObject()
                        ->addComponent<Image>();
        btn->setColor(Color(1, 1, 1, 0.35f));
        btn->setType(ImageType::Filled);
        btn->setFillMethod(FillMethod::Radial360);
        btn->setFillAmount(0.75f);
    }
    auto* tip = box(c, "Tip", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 200}, {900, 60})->gameObject()->addComponent<Text>();
    tip->setFont(font);
    tip->setFontSize(30);
    tip->setAlignment(TextAnchor::MiddleCenter);
    tip->setText("Level 1 — 经验吸取范围提升↑ 点数不足！");
}

void BM_Render(benchmark::State& state) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    if (!sdl::SdlWindow::displayAvailable()) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    Log::setConsole(false);
    const int units = static_cast<int>(state.range(0));
    const bool shadows = state.range(1) != 0;
    {
        Runtime rt;
        sdl::SdlWindow window;
        sdl::WindowConfig wc;
        wc.hidden = true;
        wc.vsync = false;
        std::string err;
        if (!window.open(wc, err)) {
            state.SkipWithError(("no OpenGL window: " + err).c_str());
            Log::setConsole(true);
            return;
        }
        sdl::GlRenderer renderer;
        if (!renderer.init(err)) {
            state.SkipWithError(err.c_str());
            Log::setConsole(true);
            return;
        }
        auto metrics = std::make_shared<sdl::SdlFontMetrics>(renderer.text());
        FontMetrics::install(metrics);
        Screen::setSize(1280, 720);
        sdl::SceneRenderer scene(renderer);
        scene.setFontMetrics(metrics.get());
        scene.setFrameSize(1280, 720);
        scene.attach(rt);

        auto* camObj = SceneObject::create("Main Camera");
        camObj->setTag("MainCamera");
        camObj->transform().setPosition({0, 5, -13});
        camObj->transform().setEulerAngles({16, 0, 0});
        camObj->addComponent<Camera>()->clearFlags = CameraClearFlags::SolidColor;
        auto* sun = SceneObject::create("Sun");
        sun->transform().setEulerAngles({50, -150, 0});
        sun->addComponent<Light>()->shadows = shadows;
        part(nullptr, "Ground", PrimitiveMesh::Cube, {0, -0.5f, 0}, {60, 1, 9}, Color(0.42f, 0.42f, 0.44f));
        for (int k = 0; k < 12; ++k)
            part(nullptr, "Building", PrimitiveMesh::Cube, {-27.5f + k * 5.f, 4, 6}, {4.8f, 8.f + (k % 3) * 2.f, 3},
                 Color(0.5f + 0.04f * (k % 4), 0.4f, 0.35f));
        for (int i = 0; i < units; ++i) buildUnit(i);
        for (int k = 0; k < 4; ++k) {
            auto* fx = SceneObject::create("Burst");
            fx->transform().setPosition({-9.f + k * 6.f, 1.2f, 0});
            auto* ps = fx->addComponent<ParticleSystem>();
            ps->startLifetime = FloatRange(0.5f, 1.2f);
            ps->startSpeed = FloatRange(1, 3);
            ps->startSize = FloatRange(0.2f, 0.5f);
            ps->startColor = ColorRange(Color(1, 0.6f, 0.2f, 0.8f));
            ps->emission.rateOverTime = 60;
            ps->shape.shapeType = ParticleSystemShapeType::Sphere;
            ps->shape.radius = 0.3f;
        }
        buildHud();
        for (int i = 0; i < 30; ++i) rt.frame(1.f / 60);  // starts, fills the glyph atlas, particles reach a steady count

        std::vector<double> times;
        std::clock_t cpu0 = std::clock();
        for (auto _ : state) {
            auto t0 = std::chrono::steady_clock::now();
            rt.frame(1.f / 60);
            renderer.endFrame();
            window.swap();
            renderer.finish();
            times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;
        std::sort(times.begin(), times.end());
        double median = times.empty() ? 0 : times[times.size() / 2];
        state.counters["median_ms"] = median;
        state.counters["fps"] = median > 0 ? 1000.0 / median : 0;
        // Processor time of all threads (the software rasteriser's too) per frame.
        state.counters["cpu_ms_all_threads"] = times.empty() ? 0 : cpuMs / static_cast<double>(times.size());
        state.counters["draws"] = renderer.stats().drawCalls;
        state.counters["meshes"] = renderer.stats().meshInstances;
        state.counters["particles"] = renderer.stats().particles;
        scene.detach();
        FontMetrics::install(nullptr);
    }
    Log::setConsole(true);
}

}  // namespace

BENCHMARK(BM_Render)->Name("Render/40units")->Args({40, 0})->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_Render)->Name("Render/40units_shadowmap")->Args({40, 1})->Unit(benchmark::kMillisecond)->MinTime(3.0);
#endif
