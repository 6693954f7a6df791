#include "engine/core/time.h"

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

}  // namespace eng
