#pragma once
// Keeping and replaying a run's input. A recording is JSON lines: a header
// {"replay": 1, "scene", "seed", "fighter"}, then for each frame its frame
// time {"f": N, "dt": s} and the input events applied in it {"f": N, "e": {...}}.
// Replaying feeds the same events before the same frames with the same frame
// times, so the same build plays the same run frame for frame.
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/input/input.h"

namespace app {

struct ReplayHeader {
    std::string scene;
    uint64_t seed = 0;
    std::string fighter;
};

class RunRecorder {
public:
    bool open(const std::string& file, const ReplayHeader& h, std::string& err);
    // Starts taking the events the input module applies.
    void attach();
    void frame(long index, float dt);
    ~RunRecorder();

private:
    std::ofstream out_;
};

class RunReplay {
public:
    bool load(const std::string& file, std::string& err);
    const ReplayHeader& header() const { return header_; }
    long frames() const { return frames_; }
    // Feeds the events of frame `index` and sets its recorded frame time.
    void frame(long index, float& dt) const;

private:
    ReplayHeader header_;
    std::map<long, std::vector<eng::InputEvent>> events_;
    std::map<long, float> dts_;
    long frames_ = 0;
};

}  // namespace app
