#pragma once
// Game, frame, fixed and unscaled time of the running runtime.
//
// Every time the game reads comes from the frame times handed to
// Runtime::frame: game time is their sum scaled by the time scale, real time
// (unscaledTime, realtimeSinceStartup) their plain sum. The wall clock enters
// in one place only, FrameClock, which turns it into frame times in the window
// loop; a recording keeps those frame times and a replay feeds them again, so
// slow motion and real-time waits replay frame for frame.
#include <cstdint>
#include <functional>

namespace eng {

class Time {
public:
    static constexpr float fixedDeltaTime = 0.02f;
    static float time();               // game time (the fixed time during physics steps)
    static float deltaTime();          // frame time × time scale (fixed step during physics steps)
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float realtimeSinceStartup();  // the sum of the frame times, like unscaledTime
    static float fixedTime();
    static uint64_t frameCount();
    static float timeScale();
    static void setTimeScale(float s);
    static bool inFixedStep();
};

// Measures frame times off a monotonic clock (seconds). A frame time is the
// time since the previous tick, held between minFrame and maxFrame so that a
// stall (a dragged window, a breakpoint) does not become one huge step.
class FrameClock {
public:
    static constexpr float minFrame = 0.0001f, maxFrame = 0.1f;
    using Source = std::function<double()>;
    // Without a source it reads the steady clock.
    explicit FrameClock(Source now = {});
    // The frame time since the previous tick (since construction for the first).
    float tick();

private:
    Source now_;
    double last_;
};

} // namespace eng
