// Frame time of the SDL/OpenGL renderer at 1280×720 in the game as it
// ships: Level1 with its street, the fighter and 12 enemies of mixed kinds
// fighting around him (their real rigs and clips), the sun's shadow map and
// anti-aliasing as the settings set them, hit effects and the HUD.
// Needs a display (run under xvfb-run -a -s "-screen 0 1280x720x24"); reports
// the median frame time and the frame rate.
#include <benchmark/benchmark.h>

#ifdef BRAWLER_SDL_BACKEND
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include <time.h>

#include "engine/backend/sdl/gl_renderer.h"
#include "engine/backend/sdl/scene_renderer.h"
#include "engine/backend/sdl/sdl_font_metrics.h"
#include "engine/backend/sdl/sdl_window.h"
#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/phase_order.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/data/resources.h"
#include "engine/data/scene_loader.h"
#include "engine/data/settings_store.h"
#include "engine/render/render_quality.h"
#include "engine/ui/canvas.h"
#include "game/core/health_system.h"
#include "game/core/input_manager.h"
#include "game/enemies/enemy_manager.h"

namespace {

using namespace eng;

// Processor time of the calling thread, in milliseconds.
double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// `aa`: the anti-aliasing setting to force, `shadows` the shadow setting (-1: as the game ships).
void BM_Level1Fight(benchmark::State& state, int aa, int shadows) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    if (!sdl::SdlWindow::displayAvailable()) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    Assets::setRoot(BRAWLER_ASSETS_DIR);
    Random::seed(7);
    SettingsStore::useMemoryOnly();
    SettingsStore::deleteAll();
    if (aa >= 0) SettingsStore::setInt(sdl::SceneRenderer::AntiAliasingKey, aa);
    if (shadows >= 0) SettingsStore::setInt(RenderQuality::ShadowsKey, shadows);
    Log::setConsole(false);
    const int enemies = 12;
    {
        Runtime rt;
        SceneLoader::install(rt);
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
        if (!rt.loadSceneNow("Level1", &err)) {
            state.SkipWithError(err.c_str());
            scene.detach();
            FontMetrics::install(nullptr);
            Log::setConsole(true);
            return;
        }
        rt.frame(1.f / 60);
        // Exactly `enemies` enemies: the level's own wave is taken away.
        if (SceneObject* wave = rt.find("Enemies")) SceneObject::destroy(wave);
        rt.frame(1.f / 60);
        SceneObject* fighter = SceneObject::findWithTag("Player");
        if (!fighter) {
            state.SkipWithError("no fighter in Level1");
            scene.detach();
            FontMetrics::install(nullptr);
            Log::setConsole(true);
            return;
        }
        fighter->getComponent<game::HealthSystem>()->invulnerable = true;
        const Vec3 at = fighter->transform().position();
        const char* kinds[] = {"Enemies/Thug", "Enemies/Heavy", "Enemies/Piper", "Enemies/Thug", "Enemies/Boss"};
        for (int i = 0; i < enemies; ++i) {
            auto tpl = Resources::loadTemplate(kinds[i % 5]);
            if (!tpl) continue;
            const float side = (i % 2) ? 1.f : -1.f;
            const Vec3 p(at.x + side * (1.2f + 0.45f * static_cast<float>(i / 2)), 0,
                         -0.3f - 2.4f * static_cast<float>((i * 7) % 11) / 10.f);
            SceneObject* e = tpl->instantiate(p, Quat(1, 0, 0, 0));
            e->getComponent<game::HealthSystem>()->invulnerable = true;
        }
        game::EnemyManager::SetEnemyTactics();
        int frame = 0;
        auto step = [&] {
            ++frame;
            if (frame % 20 == 0)
                game::InputManager::CombatInputEvent(frame % 60 == 0 ? game::INPUTACTION::KICK
                                                                     : game::INPUTACTION::PUNCH);
            rt.frame(1.f / 60);
            renderer.endFrame();
            window.swap();
            renderer.finish();
        };
        // Enemies walk up and start trading blows; the glyph atlas fills.
        for (int i = 0; i < 150; ++i) step();

        // The main thread's processor time inside the scene renderer's handler
        // (gathering, sorting and handing the frame to the driver), between
        // handlers just before and after it.
        double drawCpu = 0, drawStart = 0;
        const int before = rt.addPhaseHandler(Phase::Render, [&] { drawStart = threadCpuMs(); },
                                              phase_order::SceneRenderer - 1);
        const int after = rt.addPhaseHandler(Phase::Render, [&] { drawCpu += threadCpuMs() - drawStart; },
                                             phase_order::SceneRenderer + 1);
        std::vector<double> times;
        int shadowDraws = 0;
        std::clock_t cpu0 = std::clock();
        const double mainCpu0 = threadCpuMs();
        for (auto _ : state) {
            auto t0 = std::chrono::steady_clock::now();
            step();
            times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            shadowDraws += renderer.stats().shadowMapsDrawn;
        }
        double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;
        const double mainCpu = threadCpuMs() - mainCpu0;
        rt.removePhaseHandler(before);
        rt.removePhaseHandler(after);
        std::sort(times.begin(), times.end());
        double median = times.empty() ? 0 : times[times.size() / 2];
        state.counters["median_ms"] = median;
        state.counters["fps"] = median > 0 ? 1000.0 / median : 0;
        // Processor time of all threads (the software rasteriser's too) per frame.
        state.counters["cpu_ms_all_threads"] = times.empty() ? 0 : cpuMs / static_cast<double>(times.size());
        // ... of the main thread (the game's update, the draw, the swap), and of its draw alone.
        const double frames = times.empty() ? 1.0 : static_cast<double>(times.size());
        state.counters["cpu_ms_main"] = mainCpu / frames;
        state.counters["cpu_ms_draw"] = drawCpu / frames;
        state.counters["draws"] = renderer.stats().drawCalls;
        state.counters["meshes"] = renderer.stats().meshInstances;
        state.counters["triangles"] = renderer.stats().meshTriangles;
        state.counters["particles"] = renderer.stats().particles;
        // Runs of meshes handed to the driver early (a software rasteriser starts on them).
        state.counters["early_flushes"] = renderer.stats().earlyFlushes;
        // Share of the frames that drew the sun's shadow map anew (the rest kept it).
        state.counters["shadow_redraws"] =
            times.empty() ? 0 : static_cast<double>(shadowDraws) / static_cast<double>(times.size());
        scene.detach();
        FontMetrics::install(nullptr);
    }
    Log::setConsole(true);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Level1Fight, shipped, -1, -1)->Name("Render/Level1fight")->Unit(benchmark::kMillisecond);
// The same frame with each way of smoothing edges, to choose the default by.
BENCHMARK_CAPTURE(BM_Level1Fight, off, 0, -1)->Name("Render/Level1fight_aa_off")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Level1Fight, msaa, 1, -1)->Name("Render/Level1fight_aa_msaa")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Level1Fight, filter, 2, -1)->Name("Render/Level1fight_aa_filter")->Unit(benchmark::kMillisecond);
// Without the sun's shadow map (blob shadows only): what the map and its look-up cost.
BENCHMARK_CAPTURE(BM_Level1Fight, blobs, -1, 1)->Name("Render/Level1fight_blob_shadows")->Unit(benchmark::kMillisecond);
#endif
