#include "engine/backend/headless/headless_backend.h"

#include "engine/core/runtime.h"

namespace eng {

void HeadlessBackend::run(long frames, const std::function<void(long)>& beforeFrame) {
    for (long i = 0; i < frames; ++i) {
        if (beforeFrame) beforeFrame(i);
        rt_.frame(frameTime_);
    }
}

}  // namespace eng
