// The cost of a unit: Level1 with n copies of the Brawler template (the
// level's own enemies taken away), simulation only (no window, no drawing).
// Units/n times a frame while the copies stand and walk in turns (all
// of them read the one keyboard); Load/... times loading the level and
// starting its units.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_level.h"
#include "engine/input/input.h"

namespace {

// Level1 with n Brawlers in rows of up to fifty on the open road left of the
// fighter, a body's width apart (they stand clear of one another and of the
// props), and the frame that starts them.
bool loadUnits(bench::BenchLevel& level, int n) {
    if (!level.load("Level1")) return false;
    level.removeWave();
    for (int i = 0; i < n; ++i) {
        const eng::Vec3 p(-58.f + 1.f * static_cast<float>(i % 50), 0, -0.5f - 0.7f * static_cast<float>(i / 50));
        if (!level.spawn("Characters/Brawler", p)) return false;
    }
    level.rt->frame(bench::kFrame);
    return true;
}

void BM_Units(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    bench::BenchLevel level;
    if (!loadUnits(level, n)) {
        state.SkipWithError(level.err.c_str());
        return;
    }
    // Two seconds standing, two walking right, two standing, two walking
    // back left, and so on: the grid stays on the road.
    int frame = 0;
    auto step = [&] {
        const int phase = frame++ % 480;
        if (phase == 120) eng::InputFeed::keyDown(eng::KeyCode::RightArrow);
        if (phase == 240) eng::InputFeed::keyUp(eng::KeyCode::RightArrow);
        if (phase == 360) eng::InputFeed::keyDown(eng::KeyCode::LeftArrow);
        if (phase == 0) eng::InputFeed::keyUp(eng::KeyCode::LeftArrow);
        level.rt->frame(bench::kFrame);
    };
    for (int i = 0; i < 480; ++i) step();
    for (auto _ : state) step();
    eng::InputFeed::keyUp(eng::KeyCode::RightArrow);
    eng::InputFeed::keyUp(eng::KeyCode::LeftArrow);
    if (level.spawnedAlive() != n) state.SkipWithError("units were lost from the level while timing");
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_Load(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto level = std::make_unique<bench::BenchLevel>();
        if (!loadUnits(*level, n)) {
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
