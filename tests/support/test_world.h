#pragma once
// The headless test world: a fresh runtime with the data folder of the build,
// settings kept in memory, captured log lines, and helpers to load scenes and
// step frames or seconds.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/analytics.h"

namespace test {

class TestWorld {
public:
    static constexpr float FrameTime = 1.f / 60.f;

    explicit TestWorld(uint64_t seed = 1);
    ~TestWorld();

    eng::Runtime& rt() { return rt_; }
    eng::LogCapture& log() { return log_; }
    // The analytics hits sent since the world was made (none reach a file).
    const std::vector<eng::AnalyticsEvent>& analytics() const { return *analytics_; }

    // Loads a scene of the build by name, or inline JSON ({"objects": [...]}).
    // Fails the current test (and returns false) when it cannot be loaded.
    bool loadScene(const std::string& name);
    bool loadSceneJson(const std::string& json, const std::string& name = "Inline");
    // The loading error of a scene that is expected to fail ("" when it loaded).
    std::string loadSceneError(const std::string& json, const std::string& name = "Inline");

    void step(int frames = 1, float frameTime = FrameTime);
    // Steps whole frames until `seconds` of real time have passed.
    void stepSeconds(float seconds, float frameTime = FrameTime);
    // Steps until cond() holds or maxSeconds passed; returns whether it held.
    bool stepUntil(const std::function<bool()>& cond, float maxSeconds = 10.f);

    eng::SceneObject* find(const std::string& nameOrPath) { return rt_.find(nameOrPath); }
    std::vector<std::string> errors() const { return log_.errors(); }

private:
    eng::Runtime rt_;
    eng::LogCapture log_;
    std::shared_ptr<std::vector<eng::AnalyticsEvent>> analytics_ = std::make_shared<std::vector<eng::AnalyticsEvent>>();
};

}  // namespace test
