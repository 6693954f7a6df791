/*
 * Drives the runtime frame by frame, restoring the fixed time before each callback so that a
 * change lasts one frame.
 */
#include "engine/backend/headless/headless_backend.h"

#include "engine/core/runtime.h"

namespace eng {

long HeadlessBackend::run(long frames, const std::function<void(long, float&)>& beforeFrame) {
    long i = 0;
    while (i < frames && !rt_.quitRequested()) {
        float dt = frameTime_;
        if (beforeFrame) beforeFrame(i, dt);
        rt_.frame(dt);
        ++i;
    }
    return i;
}

}  // namespace eng
