// The cost of a unit: Level1 with n copies of the Brawler template (the
// level's own enemies taken away), simulation only (no window, no drawing).
// Units/n times a frame while the copies stand and walk in turns (all
// of them read the one keyboard); Load/... times loading the level and
// starting its units.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/data/resources.h"
#include "engine/data/scene_loader.h"
#include "engine/data/settings_store.h"
#include "engine/data/template.h"
#include "engine/input/input.h"
#include "game/core/health_system.h"

namespace {

constexpr float kFrame = 1.f / 60;

struct UnitsLevel {
    std::unique_ptr<eng::Runtime> rt;
    std::string err;

    // Level1 and its first frame, then n Brawlers in a grid beside the fighter
    // and the frame that starts them. False (with err) when Level1 cannot load.
    bool load(int n) {
        eng::Assets::setRoot(BRAWLER_ASSETS_DIR);
        eng::Random::seed(7);
        eng::SettingsStore::useMemoryOnly();
        eng::Log::setConsole(false);
        rt = std::make_unique<eng::Runtime>();
        eng::SceneLoader::install(*rt);
        if (!rt->loadSceneNow("Level1", &err)) return false;
        rt->frame(kFrame);
        if (eng::SceneObject* wave = rt->find("Enemies")) eng::SceneObject::destroy(wave);
        if (n > 0) {
            auto tpl = eng::Resources::loadTemplate("Characters/Brawler");
            if (!tpl) return err = "no template Characters/Brawler", false;
            for (int i = 0; i < n; ++i) {
                const eng::Vec3 p(-6.f + 1.1f * static_cast<float>(i % 20), 0, -0.2f - 0.35f * static_cast<float>(i / 20));
                eng::SceneObject* u = tpl->instantiate(p, eng::Quat(1, 0, 0, 0));
                for (auto* h : u->getComponentsInChildren<game::HealthSystem>()) h->invulnerable = true;
            }
        }
        rt->frame(kFrame);
        return true;
    }
    ~UnitsLevel() {
        rt.reset();
        eng::Log::setConsole(true);
    }
};

void BM_Units(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    UnitsLevel level;
    if (!level.load(n)) {
        state.SkipWithError(level.err.c_str());
        return;
    }
    // Two seconds standing, then two walking right, and so on.
    int frame = 0;
    auto step = [&] {
        const int phase = frame++ % 240;
        if (phase == 120) eng::InputFeed::keyDown(eng::KeyCode::RightArrow);
        if (phase == 0) eng::InputFeed::keyUp(eng::KeyCode::RightArrow);
        level.rt->frame(kFrame);
    };
    for (int i = 0; i < 240; ++i) step();
    for (auto _ : state) step();
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_Load(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto level = std::make_unique<UnitsLevel>();
        if (!level->load(n)) {
            state.SkipWithError(level->err.c_str());
            return;
        }
        state.PauseTiming();
        level.reset();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_Units)->Name("Units/10")->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Units)->Name("Units/50")->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Units)->Name("Units/200")->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Name("Load/Level1")->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Name("Load/200units")->Arg(200)->Unit(benchmark::kMillisecond);
