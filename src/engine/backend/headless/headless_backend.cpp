#include "engine/backend/headless/headless_backend.h"

#include "engine/core/runtime.h"

namespace eng {

void HeadlessBackend::run(long frames, const std::function<void(long, float&)>& beforeFrame) {
    for (long i = 0; i < frames; ++i) {
        float dt = frameTime_;
        if (beforeFrame) beforeFrame(i, dt);
        rt_.frame(dt);
    }
}

}  // namespace eng
