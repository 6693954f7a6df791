#include "engine/core/time.h"

#include <chrono>
#include <cmath>

#include "engine/core/runtime.h"

namespace eng {

float Time::time() { return Runtime::get().time(); }
float Time::deltaTime() { return Runtime::get().deltaTime(); }
float Time::unscaledTime() { return Runtime::get().unscaledTime(); }
float Time::unscaledDeltaTime() { return Runtime::get().unscaledDeltaTime(); }
float Time::realtimeSinceStartup() { return Runtime::get().realtimeSinceStartup(); }
float Time::fixedTime() { return Runtime::get().fixedTime(); }
uint64_t Time::frameCount() { return Runtime::get().frameCount(); }
float Time::timeScale() { return Runtime::get().timeScale(); }
void Time::setTimeScale(float s) { Runtime::get().setTimeScale(s); }
bool Time::inFixedStep() { return Runtime::get().inFixedStep(); }

namespace {
double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

FrameClock::FrameClock(Source now) : now_(now ? std::move(now) : Source(steadySeconds)), last_(now_()) {}

float FrameClock::tick() {
    double now = now_();
    // A reading that is not a number is skipped; a clock that stepped back
    // gives the shortest frame and counts on from where it is now.
    if (!std::isfinite(now)) return minFrame;
    double dt = now - last_;
    last_ = now;
    if (!std::isfinite(dt) || dt < minFrame) return minFrame;
    return dt > maxFrame ? maxFrame : static_cast<float>(dt);
}

}  // namespace eng
