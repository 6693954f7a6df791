#pragma once
// Game, frame, fixed and unscaled time of the running runtime.
#include <cstdint>

namespace eng {

class Time {
public:
    static constexpr float fixedDeltaTime = 0.02f;
    static float time();               // game time (the fixed time during physics steps)
    static float deltaTime();          // frame time × time scale (fixed step during physics steps)
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float realtimeSinceStartup();
    static float fixedTime();
    static uint64_t frameCount();
    static float timeScale();
    static void setTimeScale(float s);
    static bool inFixedStep();
};

} // namespace eng
