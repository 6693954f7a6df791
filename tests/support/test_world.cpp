/*
 * Sets process-wide engine state for one test (asset root, random seed, in-memory settings, a
 * quiet console, an analytics sink), then loads scenes and advances the runtime frame by frame.
 * The destructor resets only the sink and the console; the root and the seed stay until something
 * sets them again.
 */
#include "support/test_world.h"

#include <gtest/gtest.h>

#include "engine/core/assets.h"
#include "engine/core/random.h"
#include "engine/data/scene_loader.h"
#include "engine/data/settings_store.h"

namespace test {

TestWorld::TestWorld(uint64_t seed) {
    eng::Assets::setRoot(BRAWLER_ASSETS_DIR);
    eng::Random::seed(seed);
    eng::SettingsStore::useMemoryOnly();
    eng::Log::setConsole(false);
    eng::SceneLoader::install(rt_);
    // The sink holds its own share of the list, so the list lives as long as the sink does.
    eng::Analytics::setSink([events = analytics_](const eng::AnalyticsEvent& e) { events->push_back(e); });
}

TestWorld::~TestWorld() {
    eng::Analytics::setSink({});
    eng::Log::setConsole(true);
}

bool TestWorld::loadScene(const std::string& name) {
    std::string err;
    bool ok = rt_.loadSceneNow(name, &err);
    EXPECT_TRUE(ok) << err;
    return ok;
}

bool TestWorld::loadSceneJson(const std::string& json, const std::string& name) {
    std::string err;
    bool ok = eng::SceneLoader::loadSceneJson(rt_, json, name, err);
    EXPECT_TRUE(ok) << err;
    return ok;
}

std::string TestWorld::loadSceneError(const std::string& json, const std::string& name) {
    std::string err;
    if (eng::SceneLoader::loadSceneJson(rt_, json, name, err)) return "";
    return err.empty() ? "failed without a message" : err;
}

void TestWorld::step(int frames, float frameTime) {
    for (int i = 0; i < frames; ++i) rt_.frame(frameTime);
}

void TestWorld::stepSeconds(float seconds, float frameTime) {
    // Rounds to the nearest frame, so a quotient just under 30 still gives 30 steps.
    int frames = static_cast<int>(seconds / frameTime + 0.5f);
    step(frames, frameTime);
}

bool TestWorld::stepUntil(const std::function<bool()>& cond, float maxSeconds) {
    int frames = static_cast<int>(maxSeconds / FrameTime);
    for (int i = 0; i < frames; ++i) {
        if (cond()) return true;
        rt_.frame(FrameTime);
    }
    // Checks once more, since the last frame may have made it true.
    return cond();
}

}  // namespace test
