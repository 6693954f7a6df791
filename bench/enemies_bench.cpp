// The cost of a frame of Level1 with many enemies of mixed types fighting
// around the fighter (simulation only: no window, no drawing).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/data/resources.h"
#include "engine/data/scene_loader.h"
#include "engine/data/settings_store.h"
#include "game/core/health_system.h"
#include "game/core/input_manager.h"
#include "game/enemies/enemy_ai.h"
#include "game/enemies/enemy_manager.h"

namespace {

void BM_Enemies(benchmark::State& state) {
    eng::Assets::setRoot(BRAWLER_ASSETS_DIR);
    eng::Random::seed(7);
    eng::SettingsStore::useMemoryOnly();
    eng::Log::setConsole(false);
    eng::Runtime rt;
    eng::SceneLoader::install(rt);
    std::string err;
    if (!rt.loadSceneNow("Level1", &err)) {
        state.SkipWithError(err.c_str());
        return;
    }
    rt.frame(1.f / 60);
    // Exactly n enemies: the level's own wave is taken away.
    if (eng::SceneObject* wave = rt.find("Enemies")) eng::SceneObject::destroy(wave);
    rt.frame(1.f / 60);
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
        auto tpl = eng::Resources::loadTemplate(kinds[i % 5]);
        const float side = (i % 2) ? 1.f : -1.f;
        const eng::Vec3 p(at.x + side * (1.2f + 0.35f * static_cast<float>(i / 2 % 12)), 0,
                          -0.3f - 3.4f * static_cast<float>((i * 7) % 11) / 10.f);
        eng::SceneObject* e = tpl->instantiate(p, eng::Quat(1, 0, 0, 0));
        e->getComponent<game::HealthSystem>()->invulnerable = true;
    }
    game::EnemyManager::SetEnemyTactics();
    // Warm up: enemies walk up and start trading blows; the fighter punches on.
    int frame = 0;
    auto step = [&] {
        if (++frame % 20 == 0) game::InputManager::CombatInputEvent(game::INPUTACTION::PUNCH);
        rt.frame(1.f / 60);
    };
    for (int i = 0; i < 180; ++i) step();
    for (auto _ : state) step();
    state.SetItemsProcessed(state.iterations() * n);
    eng::Log::setConsole(true);
}

}  // namespace

BENCHMARK(BM_Enemies)->Name("Enemies")->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);
