// The cost of a frame of Level1 with many enemies of mixed types fighting
// around the fighter (simulation only: no window, no drawing).
#include <benchmark/benchmark.h>

#include "bench_level.h"
#include "game/core/input_manager.h"
#include "game/enemies/enemy_ai.h"
#include "game/enemies/enemy_manager.h"

namespace {

void BM_Enemies(benchmark::State& state) {
    bench::BenchLevel level;
    if (!level.load("Level1")) {
        state.SkipWithError(level.err.c_str());
        return;
    }
    // Exactly n enemies: the level's own wave is taken away.
    level.removeWave();
    eng::SceneObject* fighter = eng::SceneObject::findWithTag("Player");
    if (!fighter) {
        state.SkipWithError("no fighter in Level1");
        return;
    }
    fighter->getComponent<game::HealthSystem>()->invulnerable = true;
    const eng::Vec3 at = fighter->transform().position();
    const char* kinds[] = {"Enemies/Thug", "Enemies/Heavy", "Enemies/Piper", "Enemies/Thug", "Enemies/Boss"};
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        const float side = (i % 2) ? 1.f : -1.f;
        const eng::Vec3 p(at.x + side * (1.2f + 0.35f * static_cast<float>(i / 2 % 12)), 0,
                          -0.3f - 3.4f * static_cast<float>((i * 7) % 11) / 10.f);
        if (!level.spawn(kinds[i % 5], p)) {
            state.SkipWithError(level.err.c_str());
            return;
        }
    }
    game::EnemyManager::SetEnemyTactics();
    // Warm up: enemies walk up and start trading blows; the fighter punches on.
    int frame = 0;
    auto step = [&] {
        if (++frame % 20 == 0) game::InputManager::CombatInputEvent(game::INPUTACTION::PUNCH);
        level.rt->frame(bench::kFrame);
    };
    for (int i = 0; i < 180; ++i) step();
    for (auto _ : state) step();
    if (level.spawnedAlive() != n) state.SkipWithError("enemies were lost from the level while timing");
    state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(BM_Enemies)->Name("Enemies")->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);
