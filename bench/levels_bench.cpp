// The levels: Load/Level2 and Load/Level3 time loading a level and running
// the frame that starts it (Load/Level1 sits with the unit benchmarks), and
// Fight/LevelN times one simulated frame (no window, no drawing) of a steady
// fight: the first wave in play around the fighter, who punches in chains,
// with every unit kept alive so the fight does not end.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_level.h"
#include "engine/input/input.h"
#include "game/enemies/enemy_manager.h"

namespace {

using bench::BenchLevel;
using bench::kFrame;
const char* const kLevels[] = {"Level1", "Level2", "Level3"};

template <int L>
void BM_LoadLevel(benchmark::State& state) {
    const char* name = kLevels[L];
    for (auto _ : state) {
        auto level = std::make_unique<BenchLevel>();
        if (!level->load(name)) {
            state.SkipWithError(level->err.c_str());
            return;
        }
        state.PauseTiming();
        level.reset();
        state.ResumeTiming();
    }
}

template <int L>
void BM_Fight(benchmark::State& state) {
    BenchLevel level;
    if (!level.load(kLevels[L])) {
        state.SkipWithError(level.err.c_str());
        return;
    }
    auto keepAlive = [&] {
        for (eng::SceneObject* root : level.rt->roots())
            for (auto* h : root->getComponentsInChildren<game::HealthSystem>(true)) h->invulnerable = true;
    };
    keepAlive();
    // Walk in to the first wave, then punch a chain every half second.
    int frame = 0;
    auto step = [&] {
        const int f = frame++;
        if (f == 0) eng::InputFeed::keyDown(eng::KeyCode::RightArrow);
        if (f == 90) eng::InputFeed::keyUp(eng::KeyCode::RightArrow);
        if (f > 90) {
            if (f % 30 == 0 || f % 30 == 10 || f % 30 == 20) eng::InputFeed::keyDown(eng::KeyCode::Z);
            if (f % 30 == 1 || f % 30 == 11 || f % 30 == 21) eng::InputFeed::keyUp(eng::KeyCode::Z);
        }
        level.rt->frame(kFrame);
    };
    for (int i = 0; i < 300; ++i) step();
    keepAlive();
    for (auto _ : state) step();
    eng::InputFeed::keyUp(eng::KeyCode::Z);
    // How many enemies were in play around the fighter: the fight was on.
    game::EnemyManager::getActiveEnemies();
    state.counters["enemies"] = static_cast<double>(game::EnemyManager::activeEnemies.size());
}

}  // namespace

BENCHMARK_TEMPLATE(BM_LoadLevel, 1)->Name("Load/Level2")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_LoadLevel, 2)->Name("Load/Level3")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Fight, 0)->Name("Fight/Level1")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Fight, 1)->Name("Fight/Level2")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Fight, 2)->Name("Fight/Level3")->Unit(benchmark::kMicrosecond);
