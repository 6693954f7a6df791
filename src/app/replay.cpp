/*
 * Writes a run's input to a file of JSON lines and feeds it back later. RunRecorder puts out the
 * header with the first frame, then a time line per frame, while input events reach the same file
 * through a hook on the input feed. RunReplay reads the whole file up front, checks it line by
 * line and stores events and screen sizes by frame number, so playing a frame is only a few
 * lookups. The line order that readFrameLine insists on binds the recorder too: header, frame
 * time, then whatever belongs to that frame.
 */
#include "app/replay.h"

#include <cmath>

#include "engine/core/runtime.h"
#include "engine/input/input_system.h"

namespace app {

namespace {

constexpr int kMaxScreenSide = 16384;
constexpr double kMaxFrameTime = 1.0;  // the window loop never gives more than a tenth of this

eng::Json screenJson(int w, int h) { return eng::Json::array({w, h}); }

bool readScreen(const eng::Json& j, int& w, int& h, std::string& err) {
    auto side = [](const eng::Json& v, int& out) {
        if (!v.is_number_integer()) return false;
        // A JSON integer may be held signed or unsigned, so each is compared in its own type
        // before it is narrowed to int. An unsigned 0 passes this test and is turned away by the
        // check on out below.
        if (v.is_number_unsigned() ? v.get<uint64_t>() > kMaxScreenSide
                                   : (v.get<int64_t>() < 1 || v.get<int64_t>() > kMaxScreenSide))
            return false;
        out = v.get<int>();
        return out >= 1;
    };
    if (!j.is_array() || j.size() != 2 || !side(j[0], w) || !side(j[1], h)) {
        err = "\"screen\" must be [width, height] in whole pixels from 1 to " + std::to_string(kMaxScreenSide);
        return false;
    }
    return true;
}

// Counts a carriage return as blank, so an empty line from a file with CRLF endings is skipped as
// well.
bool blank(const std::string& line) {
    for (char c : line)
        if (c != ' ' && c != '\t' && c != '\r') return false;
    return true;
}

// Picks the events whose position RunReplay::frame rescales. Other types, such as KeyDown, pass
// through unchanged.
bool pointerEvent(eng::InputEvent::Type t) {
    using T = eng::InputEvent::Type;
    return t == T::TouchBegin || t == T::TouchMove || t == T::TouchEnd || t == T::TouchCancel || t == T::MouseMove;
}

}  // namespace

// ---- recording ----------------------------------------------------------------

bool RunRecorder::open(const std::string& file, const ReplayHeader& h, std::string& err) {
    // Truncating drops an earlier recording of the same name right here, even if no frame follows.
    out_.open(file, std::ios::trunc);
    if (!out_) {
        err = "cannot write " + file;
        return false;
    }
    header_ = h;
    return true;
}

void RunRecorder::attach() {
    eng::Runtime::get().service<eng::InputSystem>();  // the recorder hangs on the input module
    // The callback keeps this, so the recorder must stay at the same address until its destructor
    // clears the hook.
    eng::InputFeed::setRecorder([this](uint64_t frameCount, const eng::InputEvent& e) {
        // Frame numbers count from 1 while a frame runs; the file counts frames from 0.
        eng::Json j = {{"f", static_cast<long>(frameCount) - 1}, {"e", e.toJson()}};
        out_ << j.dump() << "\n";
    });
}

// Call this before the frame's events reach the hook: the loader accepts an event only after the
// time line of its own frame.
void RunRecorder::frame(long index, float dt, int screenWidth, int screenHeight) {
    if (!out_.is_open()) return;
    if (!headerWritten_) {
        headerWritten_ = true;
        eng::Json j = {{"replay", 1},
                       {"scene", header_.scene},
                       {"seed", header_.seed},
                       {"fighter", header_.fighter},
                       {"touch", header_.touch}, {"screen", screenJson(screenWidth, screenHeight)}};
        out_ << j.dump() << "\n";
        // The header already carries this size, so remembering it keeps the comparison below from
        // adding a screen line for the first frame.
        width_ = screenWidth;
        height_ = screenHeight;
    }
    out_ << eng::Json({{"f", index}, {"dt", dt}}).dump() << "\n";
    // Written after the time line because the loader ties a screen line to the frame whose time
    // came last. Going from 1280x720 to 1920x1080 in frame 5 gives the time of frame 5, then its
    // new size.
    if (screenWidth != width_ || screenHeight != height_) {
        width_ = screenWidth;
        height_ = screenHeight;
        out_ << eng::Json({{"f", index}, {"screen", screenJson(screenWidth, screenHeight)}}).dump() << "\n";
    }
}

RunRecorder::~RunRecorder() {
    // Without this the input feed would go on calling a lambda that points at a destroyed
    // recorder.
    if (out_.is_open()) eng::InputFeed::setRecorder({});
}

// ---- replaying ----------------------------------------------------------------

bool RunReplay::load(const std::string& file, std::string& err) {
    std::ifstream in(file);
    if (!in) {
        err = "cannot read " + file;
        return false;
    }
    return load(in, file, err);
}

// Starts from a fresh object, so a second load keeps nothing of the first. A failed load can leave
// the lines read so far in place, so use the contents only after true.
bool RunReplay::load(std::istream& in, const std::string& name, std::string& err) {
    *this = RunReplay{};
    std::string line;
    long lineNo = 0;
    auto fail = [&](const std::string& why) {
        err = name + ":" + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (blank(line)) {
            if (lineNo == 1) return fail("expected the replay header, got a blank line");
            continue;  // trailing or separating blank lines are harmless after the header
        }
        // With exceptions switched off, a syntax error comes back as a discarded value and is
        // reported with its line number.
        eng::Json j = eng::Json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
        std::string why;
        if (lineNo == 1 ? !readHeader(j, why) : !readFrameLine(j, why)) return fail(why);
    }
    if (lineNo == 0) {
        lineNo = 1;
        return fail("empty, expected the replay header");
    }
    if (frames_ == 0) return fail("the replay has no frames");
    return true;
}

bool RunReplay::readHeader(const eng::Json& j, std::string& err) {
    if (!j.contains("replay")) return err = "not a replay header (no \"replay\" version)", false;
    if (!j["replay"].is_number_integer() || j["replay"].get<int64_t>() != 1)
        return err = "replay version " + j["replay"].dump() + " is not supported (1 is)", false;
    if (!j.contains("scene") || !j["scene"].is_string() || j["scene"].get<std::string>().empty())
        return err = "the replay header needs a \"scene\" name", false;
    header_.scene = j["scene"].get<std::string>();
    if (j.contains("seed")) {
        // Negative and fractional numbers fail here, while the full unsigned 64-bit range is kept
        // without rounding.
        if (!j["seed"].is_number_unsigned()) return err = "\"seed\" must be a whole number from 0", false;
        header_.seed = j["seed"].get<uint64_t>();
    }
    if (j.contains("fighter")) {
        if (!j["fighter"].is_string()) return err = "\"fighter\" must be a name", false;
        header_.fighter = j["fighter"].get<std::string>();
    }
    if (j.contains("touch")) {
        if (!j["touch"].is_boolean()) return err = "\"touch\" must be true or false", false;
        header_.touch = j["touch"].get<bool>();
    }
    if (j.contains("screen")) {
        if (!readScreen(j["screen"], header_.screenWidth, header_.screenHeight, err)) return false;
        // The header size becomes the entry for frame 0, which screenAt falls back on until a
        // later screen line takes over.
        screens_[0] = {header_.screenWidth, header_.screenHeight};
    }
    return true;
}

// Uses frames_ as the only cursor. After the times of frames 0 and 1 it is 2, so the next time
// line must say 2, and an event or screen line must say 1.
bool RunReplay::readFrameLine(const eng::Json& j, std::string& err) {
    if (!j.contains("f") || !j["f"].is_number_integer()) return err = "needs a whole frame number \"f\"", false;
    const eng::Json& fj = j["f"];
    // Compared as the JSON holds it, so a number near the largest integer cannot wrap.
    bool negative = !fj.is_number_unsigned() && fj.get<int64_t>() < 0;
    // A negative number becomes 0 only to fill f; the negative flag still rejects it in both
    // comparisons below.
    uint64_t f = negative ? 0 : fj.get<uint64_t>();
    std::string fText = fj.dump();
    int kinds = j.contains("dt") + j.contains("e") + j.contains("screen");
    if (kinds != 1) return err = "a frame line holds exactly one of \"dt\", \"e\" and \"screen\"", false;

    if (j.contains("dt")) {
        if (negative || f != static_cast<uint64_t>(frames_))
            return err = "expected the time of frame " + std::to_string(frames_) + ", got frame " + fText, false;
        if (frames_ >= kMaxFrames) return err = "more than " + std::to_string(kMaxFrames) + " frames", false;
        const eng::Json& d = j["dt"];
        if (!d.is_number() || !std::isfinite(d.get<double>()) || d.get<double>() < 0 || d.get<double>() > kMaxFrameTime)
            return err = "frame time " + d.dump() + " is not a number of seconds from 0 to 1", false;
        // Grows in step with frames_, so dts_ has one entry for each index below frames_, which
        // frame() relies on.
        dts_.push_back(static_cast<float>(d.get<double>()));
        ++frames_;
        return true;
    }
    // Events and screen changes belong to the frame whose time came last.
    if (frames_ == 0) return err = "frame " + fText + " has input before any frame time", false;
    if (negative || f != static_cast<uint64_t>(frames_ - 1))
        return err = "frame " + fText + " comes after the time of frame " + std::to_string(frames_ - 1), false;
    long index = frames_ - 1;
    if (j.contains("screen")) {
        int w = 0, h = 0;
        if (!readScreen(j["screen"], w, h, err)) return false;
        // A second screen line for the same frame replaces the first, and one for frame 0 replaces
        // the header's size.
        screens_[index] = {w, h};
        return true;
    }
    eng::InputEvent e;
    if (!eng::InputEvent::fromJson(j["e"], e, err)) return false;
    events_[index].push_back(e);
    return true;
}

void RunReplay::screenAt(long index, int& width, int& height) const {
    width = height = 0;
    // Finds the first change after index and steps back one. With entries at 0 and 5, index 4
    // gives the entry at 0 and index 5 its own. If nothing lies at or before index, the size stays
    // 0 x 0.
    auto it = screens_.upper_bound(index);
    if (it == screens_.begin()) return;
    --it;
    width = it->second.first;
    height = it->second.second;
}

void RunReplay::frame(long index, float& dt, int screenWidth, int screenHeight) const {
    // Set before the early return below, so frames without events get their time too. Outside the
    // recording dt keeps the caller's value.
    if (index >= 0 && index < frames_) dt = dts_[static_cast<size_t>(index)];
    auto it = events_.find(index);
    if (it == events_.end()) return;
    int rw = 0, rh = 0;
    screenAt(index, rw, rh);
    // Scales only when both sizes are known and differ; otherwise positions go through exactly as
    // recorded.
    bool map = rw > 0 && rh > 0 && screenWidth > 0 && screenHeight > 0 && (rw != screenWidth || rh != screenHeight);
    float sx = map ? static_cast<float>(screenWidth) / static_cast<float>(rw) : 1.f;
    float sy = map ? static_cast<float>(screenHeight) / static_cast<float>(rh) : 1.f;
    // Works on a copy, so the stored events keep their recorded positions and the frame can be
    // played again. From 1280x720 to 1920x1080 both factors are 1.5, and (100, 200) becomes (150,
    // 300).
    for (eng::InputEvent e : it->second) {
        if (map && pointerEvent(e.type)) e.position = {e.position.x * sx, e.position.y * sy};
        eng::InputFeed::push(e);
    }
}

}  // namespace app
