#pragma once
// Keeping and replaying a run's input. A recording is JSON lines:
//
//   {"replay": 1, "scene": "Level1", "seed": 7, "fighter": "Striker", "touch": false, "screen": [1280, 720]}
//   {"f": 0, "dt": 0.0166}                      frame 0 and its frame time
//   {"f": 0, "e": {"t": "KeyDown", "code": 275}} an input event applied in frame 0
//   {"f": 1, "dt": 0.0171}
//   {"f": 1, "screen": [1920, 1080]}             the screen changed size in frame 1
//
// The header comes first. Frame lines follow in order, each frame's time
// before its events. Pointer positions are pixels of the screen in force;
// a replay on a screen of another size maps them to it.
//
// Replaying feeds the same events before the same frames with the same frame
// times (real time included), so the same build plays the same run frame for
// frame, windowed or headless.
#include <cstdint>
#include <fstream>
#include <istream>
#include <map>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input.h"

namespace app {

struct ReplayHeader {
    std::string scene;
    uint64_t seed = 0;
    std::string fighter;
    bool touch = false;  // the on-screen controls were shown (--touch)
    // The screen size at the first frame; 0 × 0 in recordings that predate it
    // (their positions are used as they are).
    int screenWidth = 0, screenHeight = 0;
};

class RunRecorder {
public:
    // Opens the file; the header is written with the first frame, when the
    // screen has its size.
    bool open(const std::string& file, const ReplayHeader& h, std::string& err);
    // Starts taking the events the input module applies.
    void attach();
    // Keeps frame `index`: its frame time and the screen size it runs at.
    void frame(long index, float dt, int screenWidth, int screenHeight);
    ~RunRecorder();

private:
    std::ofstream out_;
    ReplayHeader header_;
    bool headerWritten_ = false;
    int width_ = 0, height_ = 0;
};

class RunReplay {
public:
    // The longest run a replay may ask for: four hours at 60 frames a second.
    static constexpr long kMaxFrames = 4L * 3600 * 60;

    // Reads and checks a whole recording; on failure `err` names the file and line.
    bool load(const std::string& file, std::string& err);
    bool load(std::istream& in, const std::string& name, std::string& err);

    const ReplayHeader& header() const { return header_; }
    long frames() const { return frames_; }

    // The recorded screen size in force at frame `index` (0 × 0 when unknown).
    void screenAt(long index, int& width, int& height) const;
    // Feeds the events of frame `index`, pointer positions mapped from the
    // recorded screen to one of `screenWidth` × `screenHeight`, and sets the
    // frame's recorded time.
    void frame(long index, float& dt, int screenWidth, int screenHeight) const;

private:
    bool readHeader(const eng::Json& j, std::string& err);
    bool readFrameLine(const eng::Json& j, std::string& err);

    ReplayHeader header_;
    std::map<long, std::vector<eng::InputEvent>> events_;
    std::vector<float> dts_;
    std::map<long, std::pair<int, int>> screens_;  // frame -> size from that frame on
    long frames_ = 0;
};

}  // namespace app
