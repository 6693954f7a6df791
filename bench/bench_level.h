// The set-up the level benchmarks share: a fresh runtime on the shipped data
// (seeded, settings in memory, no console log), a level loaded and its first
// frame run, and helpers to replace the level's own enemy wave with units of
// the benchmark's choosing.
#pragma once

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
#include "game/core/health_system.h"

namespace bench {

constexpr float kFrame = 1.f / 60;

struct BenchLevel {
    std::unique_ptr<eng::Runtime> rt;
    std::string err;

    // A new runtime with `name` loaded and its first frame run. False (with
    // err) when the level cannot load.
    bool load(const char* name) {
        eng::Assets::setRoot(BRAWLER_ASSETS_DIR);
        eng::Random::seed(7);
        eng::SettingsStore::useMemoryOnly();
        eng::Log::setConsole(false);
        rt = std::make_unique<eng::Runtime>();
        eng::SceneLoader::install(*rt);
        if (!rt->loadSceneNow(name, &err)) return false;
        rt->frame(kFrame);
        return true;
    }

    // Takes the level's own enemy wave away and runs the frame that removes it.
    void removeWave() {
        if (eng::SceneObject* wave = rt->find("Enemies")) eng::SceneObject::destroy(wave);
        rt->frame(kFrame);
    }

    // One unit of `templateName` at p, kept alive (every health system under
    // it invulnerable). Null (with err) when the template does not load.
    eng::SceneObject* spawn(const char* templateName, const eng::Vec3& p) {
        auto tpl = eng::Resources::loadTemplate(templateName);
        if (!tpl) {
            err = std::string("no template ") + templateName;
            return nullptr;
        }
        eng::SceneObject* u = tpl->instantiate(p, eng::Quat(1, 0, 0, 0));
        for (auto* h : u->getComponentsInChildren<game::HealthSystem>(true)) h->invulnerable = true;
        spawned.push_back(eng::Ref<eng::SceneObject>(u));
        return u;
    }

    // How many of the spawned units are still in play: a unit that fell out
    // of the level (or a level restarted by a kill box) shows here, and the
    // benchmark would time something else than it says.
    int spawnedAlive() const {
        int n = 0;
        for (const auto& r : spawned) n += r ? 1 : 0;
        return n;
    }

    std::vector<eng::Ref<eng::SceneObject>> spawned;

    ~BenchLevel() {
        spawned.clear();
        rt.reset();
        eng::Log::setConsole(true);
    }
};

}  // namespace bench
