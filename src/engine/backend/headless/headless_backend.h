#pragma once
// Runs frames of a runtime at a fixed frame time, with no window or devices.
#include <cstdint>
#include <functional>

namespace eng {

class Runtime;

class HeadlessBackend {
public:
    explicit HeadlessBackend(Runtime& rt, float frameTime = 1.f / 60.f) : rt_(rt), frameTime_(frameTime) {}
    // Runs `frames` frames, or fewer when the runtime is asked to quit (the
    // frame that asked is finished first); returns the number of frames run.
    // `beforeFrame` (optional) runs before each with the frame's index and may
    // change that frame's time (replays).
    long run(long frames, const std::function<void(long, float&)>& beforeFrame = {});
    float frameTime() const { return frameTime_; }

private:
    Runtime& rt_;
    float frameTime_;
};

}  // namespace eng
