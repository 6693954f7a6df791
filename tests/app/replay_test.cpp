/*
 * Checks how recorded runs are read, refused, replayed and written, mostly with texts held in
 * memory. A text is a header line followed by JSON lines, each tagged with its frame and carrying
 * a frame time, a screen size or an input event. A replay is loaded first; then, for each frame in
 * order, RunReplay::frame supplies the frame time and the input before the runtime runs that
 * frame. The recorder's round trip uses a real file, and seeded mutations of a good text test the
 * border between loading and refusing.
 */
#include "app/replay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <cctype>
#include <cmath>
#include <sstream>

#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "support/test_world.h"

namespace {

// The screen of 640 by 360 is the size that the mapping cases below scale from.
const char* kHeader = R"({"replay": 1, "scene": "Level1", "seed": 7, "fighter": "Striker", "screen": [640, 360]})";

std::string withHeader(const std::string& body) { return std::string(kHeader) + "\n" + body; }

// Loads from memory; "kept.replay" stands where a file name would and comes back at the start of
// each error.
bool loadText(app::RunReplay& r, const std::string& text, std::string& err) {
    std::istringstream in(text);
    return r.load(in, "kept.replay", err);
}

// ---- files that are refused ----------------------------------------------------

struct BadCase {
    // Also becomes part of the test's name, so it may hold only letters and digits and must be
    // unique.
    const char* name;
    std::string text;
    int line;             // the line the error names
    const char* message;  // part of the error
};

// gtest prints a parameter through this operator; without it, a failure would show the struct as
// raw bytes.
std::ostream& operator<<(std::ostream& os, const BadCase& c) { return os << c.name; }

class RefusedReplay : public ::testing::TestWithParam<BadCase> {};

TEST_P(RefusedReplay, NamesFileAndLine) {
    const BadCase& c = GetParam();
    app::RunReplay r;
    std::string err;
    EXPECT_FALSE(loadText(r, c.text, err));
    EXPECT_EQ(err.rfind("kept.replay:" + std::to_string(c.line) + ": ", 0), 0u) << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
}

const std::string kFrame0 = R"({"f": 0, "dt": 0.016})";

INSTANTIATE_TEST_SUITE_P(
    Replay, RefusedReplay,
    ::testing::Values(
        BadCase{"EmptyFile", "", 1, "empty"}, BadCase{"OnlyBlankLines", "\n\n\n", 1, "blank line"},
        BadCase{"BlankFirstLineBeforeAHeader", "\n" + withHeader(kFrame0), 1, "expected the replay header"},
        BadCase{"FirstLineIsAFrame", kFrame0 + "\n" + kFrame0, 1, "not a replay header"},
        BadCase{"HeaderWithoutFrames", withHeader(""), 1, "no frames"},
        BadCase{"HeaderAndBlankLinesOnly", withHeader("\n\n"), 3, "no frames"},
        BadCase{"UnknownVersion",
                R"({"replay": 2, "scene": "Level1"})"
                "\n" +
                    kFrame0,
                1, "version"},
        BadCase{"NoScene",
                R"({"replay": 1, "seed": 1})"
                "\n" +
                    kFrame0,
                1, "scene"},
        BadCase{"NegativeSeed",
                R"({"replay": 1, "scene": "L", "seed": -1})"
                "\n" +
                    kFrame0,
                1, "seed"},
        BadCase{"SeedAsText",
                R"({"replay": 1, "scene": "L", "seed": "7"})"
                "\n" +
                    kFrame0,
                1, "seed"},
        BadCase{"ZeroWideScreen",
                R"({"replay": 1, "scene": "L", "screen": [0, 720]})"
                "\n" +
                    kFrame0,
                1, "screen"},
        BadCase{"HugeScreen",
                R"({"replay": 1, "scene": "L", "screen": [1e9, 720]})"
                "\n" +
                    kFrame0,
                1, "screen"},
        BadCase{"FrameNearTheLargestInteger", withHeader(R"({"f": 9223372036854775807, "dt": 0.016})"), 2,
                "expected the time of frame 0"},
        BadCase{"FrameAtTheLargestUnsigned", withHeader(R"({"f": 18446744073709551615, "dt": 0.016})"), 2,
                "expected the time of frame 0"},
        BadCase{"FrameTenMillion", withHeader(kFrame0 + "\n" + R"({"f": 10000000, "dt": 0.016})"), 3,
                "expected the time of frame 1"},
        BadCase{"FrameAsFloat1e18", withHeader(R"({"f": 1e18, "dt": 0.016})"), 2, "whole frame number"},
        BadCase{"NegativeFrame", withHeader(R"({"f": -1, "dt": 0.016})"), 2, "expected the time of frame 0"},
        BadCase{"FramesOutOfOrder",
                withHeader(R"({"f": 1, "dt": 0.016})"
                           "\n" +
                           kFrame0),
                2, "frame 0"},
        BadCase{"EventBeforeAnyFrameTime", withHeader(R"({"f": 0, "e": {"t": "KeyDown", "code": 122}})"), 2,
                "before any frame time"},
        BadCase{"EventOfALaterFrame", withHeader(kFrame0 + "\n" + R"({"f": 5, "e": {"t": "KeyDown", "code": 122}})"), 3,
                "comes after the time of frame 0"},
        BadCase{"EventOfAHugeFrame",
                withHeader(kFrame0 + "\n" + R"({"f": 9223372036854775807, "e": {"t": "FocusLost"}})"), 3,
                "comes after the time of frame 0"},
        BadCase{"TimeAndEventOnOneLine", withHeader(R"({"f": 0, "dt": 0.01, "e": {"t": "FocusLost"}})"), 2,
                "exactly one"},
        BadCase{"NegativeFrameTime", withHeader(R"({"f": 0, "dt": -0.01})"), 2, "frame time"},
        BadCase{"FrameTimeBeyondFloat", withHeader(R"({"f": 0, "dt": 1e39})"), 2, "frame time"},
        BadCase{"FrameTimeOfAMinute", withHeader(R"({"f": 0, "dt": 60})"), 2, "frame time"},
        BadCase{"KeyCodeBeyondInt", withHeader(kFrame0 + "\n" + R"({"f": 0, "e": {"t": "KeyDown", "code": 1e30}})"), 3,
                "code"},
        BadCase{"FingerBeyondInt",
                withHeader(kFrame0 + "\n" + R"({"f": 0, "e": {"t": "TouchBegin", "finger": 1e30, "pos": [1, 2]}})"), 3,
                "finger"},
        BadCase{"PositionBeyondFloat",
                withHeader(kFrame0 + "\n" + R"({"f": 0, "e": {"t": "MouseMove", "pos": [1e39, 2]}})"), 3, "pos"},
        BadCase{"AxisValueBeyondFloat",
                withHeader(kFrame0 + "\n" + R"({"f": 0, "e": {"t": "Axis", "axis": "Horizontal", "value": 1e39}})"), 3,
                "Horizontal"},
        BadCase{"AxisWithoutName",
                withHeader(kFrame0 + "\n" + R"({"f": 0, "e": {"t": "Axis", "axis": "", "value": 0.5}})"), 3, "axis"},
        BadCase{"VirtualSourceBeyondRange",
                withHeader(kFrame0 + "\n" + R"({"f": 0, "e": {"t": "VirtualDown", "code": 122, "source": 1e30}})"), 3,
                "source"},
        BadCase{"TouchAsText", R"({"replay": 1, "scene": "L", "touch": "yes"})" "\n" + kFrame0, 1, "touch"},
        BadCase{"NotJson", withHeader("not json"), 2, "not a JSON object"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- files that are read -------------------------------------------------------

TEST(Replay, ReadsHeaderFramesAndTimes) {
    app::RunReplay r;
    std::string err;
    // The blank line between the frames is skipped and is not counted as a frame, hence two frames
    // below. Before the header, a blank line is refused instead.
    ASSERT_TRUE(loadText(r,
                         withHeader(kFrame0 + "\n\n" +
                                    R"({"f": 1, "dt": 0.05})"
                                    "\n"),
                         err))
        << err;
    EXPECT_EQ(r.header().scene, "Level1");
    EXPECT_EQ(r.header().seed, 7u);
    EXPECT_EQ(r.header().fighter, "Striker");
    EXPECT_EQ(r.header().screenWidth, 640);
    EXPECT_EQ(r.header().screenHeight, 360);
    EXPECT_EQ(r.frames(), 2);
    test::TestWorld w;
    // Starts at a value that differs from the recorded one, so the check fails if frame() leaves
    // it alone.
    float dt = 1;
    r.frame(1, dt, 640, 360);
    EXPECT_FLOAT_EQ(dt, 0.05f);
    dt = 0.25f;
    r.frame(2, dt, 640, 360);  // past the end: the caller's frame time stays
    EXPECT_FLOAT_EQ(dt, 0.25f);
}

// Pointer positions kept at one screen size land on the same place of a screen of another.
struct MapCase {
    const char* name;
    // Gives the size the positions were kept at, or no size at all.
    std::string header;  // the recording's header
    // Placed after the time of frame 1 and before its touch, so the new size already holds for
    // that touch. It must end in a newline when it is not empty.
    std::string frame1;  // an extra line of frame 1 (screen change) or ""
    int width, height;   // the screen the replay runs on
    eng::Vec2 expected;  // where the touch of frame 1, kept at (100, 50), lands
};

std::ostream& operator<<(std::ostream& os, const MapCase& c) { return os << c.name; }

class ReplayMapping : public ::testing::TestWithParam<MapCase> {};

// Plays two frames of a recording on a screen of the case's size and compares where the touch
// lands.
TEST_P(ReplayMapping, TouchLandsOnTheSamePlace) {
    const MapCase& c = GetParam();
    std::string text = c.header + "\n" + kFrame0 + "\n" +
                       R"({"f": 1, "dt": 0.016})"
                       "\n" +
                       c.frame1 +
                       R"({"f": 1, "e": {"t": "TouchBegin", "finger": 3, "pos": [100, 50]}})"
                       "\n";
    app::RunReplay r;
    std::string err;
    ASSERT_TRUE(loadText(r, text, err)) << err;
    test::TestWorld w;
    for (long f = 0; f < 2; ++f) {
        float dt = 1.f / 60;
        // Comes before the runtime's frame, because it feeds the input and sets the time that this
        // frame uses. dt holds a default that the recorded time replaces.
        r.frame(f, dt, c.width, c.height);
        w.rt().frame(dt);
    }
    // Guards getTouch(0) below: the touch began in frame 1 and has not ended.
    ASSERT_EQ(eng::Input::touchCount(), 1);
    EXPECT_FLOAT_EQ(eng::Input::getTouch(0).position.x, c.expected.x);
    EXPECT_FLOAT_EQ(eng::Input::getTouch(0).position.y, c.expected.y);
}

// Each axis is scaled by the replay's size over the kept size. For OtherAspect, x is 100 * 320 /
// 640 = 50 and y is 50 * 720 / 360 = 100, so the aspect ratio is not preserved. For
// SizeChangedDuringTheRun the kept size is 1280 by 720 by then, so x is 100 * 640 / 1280 = 50 and
// y is 50 * 360 / 720 = 25. Without a kept size there is nothing to scale by, and the position
// stays.
INSTANTIATE_TEST_SUITE_P(
    Replay, ReplayMapping,
    ::testing::Values(MapCase{"SameSize", kHeader, "", 640, 360, {100, 50}},
                      MapCase{"TwiceTheSize", kHeader, "", 1280, 720, {200, 100}},
                      MapCase{"OtherAspect", kHeader, "", 320, 720, {50, 100}},
                      MapCase{"NoKeptSizeIsUsedAsIs", R"({"replay": 1, "scene": "Level1"})", "", 1280, 720, {100, 50}},
                      MapCase{"SizeChangedDuringTheRun",
                              kHeader,
                              R"({"f": 1, "screen": [1280, 720]})"
                              "\n",
                              640,
                              360,
                              {50, 25}}),
    [](const auto& info) { return std::string(info.param.name); });

// What the recorder writes reads back as the same run.
TEST(Replay, RecordingReadsBack) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time from writing to the same file.
    fs::path file = fs::temp_directory_path() / ("replay_roundtrip_" + std::to_string(::getpid()) + ".replay");
    {
        // The inner block ends the recorder and its world before the file is read, so the replay
        // below starts from a world of its own.
        test::TestWorld w;
        app::RunRecorder rec;
        std::string err;
        // No screen size is set here; the 800 expected from the header further down comes from the
        // first recorded frame.
        app::ReplayHeader h;
        h.scene = "Level1";
        h.seed = 42;
        h.fighter = "Bruiser";
        h.touch = true;
        ASSERT_TRUE(rec.open(file.string(), h, err)) << err;
        rec.attach();
        const float dts[] = {0.016f, 0.033f, 0.1f};
        for (long f = 0; f < 3; ++f) {
            // Input is fed before rec.frame and the runtime's frame of the same number, so it has
            // to be recorded as belonging to that frame.
            if (f == 1) eng::InputFeed::keyDown(eng::KeyCode::Z);
            if (f == 2) eng::InputFeed::touchBegin(2, {30, 40});
            // The width changes at frame 2 only, which makes the recorder write a size change in
            // the middle of the run.
            rec.frame(f, dts[f], f < 2 ? 800 : 1024, 600);
            w.rt().frame(dts[f]);
        }
    }
    app::RunReplay r;
    std::string err;
    ASSERT_TRUE(r.load(file.string(), err)) << err;
    fs::remove(file);
    EXPECT_EQ(r.header().scene, "Level1");
    EXPECT_EQ(r.header().seed, 42u);
    EXPECT_EQ(r.header().fighter, "Bruiser");
    EXPECT_TRUE(r.header().touch);
    EXPECT_EQ(r.header().screenWidth, 800);
    EXPECT_EQ(r.frames(), 3);
    int sw = 0, sh = 0;
    // Frame 2 must report the changed width, although the header still says 800.
    r.screenAt(2, sw, sh);
    EXPECT_EQ(sw, 1024);
    test::TestWorld w;
    std::vector<float> seen;
    for (long f = 0; f < 3; ++f) {
        float dt = 0;
        // Replayed at 1024 by 600, the size kept for frame 2, so the touch of that frame is scaled
        // by 1 and stays at x = 30.
        r.frame(f, dt, 1024, 600);
        seen.push_back(dt);
        w.rt().frame(dt);
        if (f == 1) {
            // Asked right after frame 1, the frame in which the key was pressed.
            EXPECT_TRUE(eng::Input::getKeyDown(eng::KeyCode::Z));
        }
    }
    // Compares the floats exactly, so a frame time must survive the trip through text without any
    // rounding.
    EXPECT_EQ(seen, (std::vector<float>{0.016f, 0.033f, 0.1f}));
    ASSERT_EQ(eng::Input::touchCount(), 1);
    EXPECT_FLOAT_EQ(eng::Input::getTouch(0).position.x, 30);
}

// ---- seeded mutations of a good recording ------------------------------------------
//
// Each variant either loads (and then replays without a fault) or is refused
// with an error that names the file and a line.

std::string mutate(const std::string& good, std::mt19937& rng) {
    std::vector<std::string> lines;
    std::istringstream in(good);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // Values at or past the limits of int, 64-bit integers and float, and some that are no number
    // at all. NaN is not valid JSON, so a line that gets it as a value does not parse.
    static const char* kNumbers[] = {"-1",
                                     "0",
                                     "1e39",
                                     "1e18",
                                     "9223372036854775807",
                                     "18446744073709551616",
                                     "-9223372036854775808",
                                     "1e308",
                                     "NaN",
                                     "2147483648",
                                     "\"\"",
                                     "null"};
    // Gives an index from 0 to n - 1. n must not be 0, because n - 1 would wrap around to the
    // largest size_t; the callers check for emptiness or add 1 first.
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    int edits = 1 + static_cast<int>(pick(3));
    // Stops early once every line has been dropped, since there is nothing left to pick from.
    for (int e = 0; e < edits && !lines.empty(); ++e) {
        std::string& l = lines[pick(lines.size())];
        switch (pick(6)) {
            case 0:  // a byte changed
                // Any of the 256 values may come, including a newline that splits the line, or a
                // byte that is not valid UTF-8.
                if (!l.empty()) l[pick(l.size())] = static_cast<char>(pick(256));
                break;
            case 1:  // a line dropped
                // The dropped line is picked anew and need not be l. Erasing and inserting can
                // leave l dangling, so it is not used after either.
                lines.erase(lines.begin() + static_cast<long>(pick(lines.size())));
                break;
            case 2:  // a line repeated
                // l lies inside the vector it is inserted into; vector::insert allows this and
                // keeps the value right even when the storage moves.
                lines.insert(lines.begin() + static_cast<long>(pick(lines.size())), l);
                break;
            case 3: {  // a number swapped for an extreme one
                std::string s = l;
                // Each entry is a start and a length. In {"f": 1, "dt": 0.017} the spots are "1"
                // and "0.017", and -0.5 is one spot. Digits inside strings count as well, so
                // "Level1" can become "Level-1".
                std::vector<std::pair<size_t, size_t>> spots;  // runs of digits, signs and points
                for (size_t i = 0; i < s.size();) {
                    auto numeric = [&](size_t k) {
                        return std::isdigit(static_cast<unsigned char>(s[k])) || s[k] == '-' || s[k] == '.';
                    };
                    if (!numeric(i)) {
                        ++i;
                        continue;
                    }
                    size_t at = i;
                    while (i < s.size() && numeric(i)) ++i;
                    spots.emplace_back(at, i - at);
                }
                if (!spots.empty()) {
                    auto [at, len] = spots[pick(spots.size())];
                    l = s.substr(0, at) + kNumbers[pick(std::size(kNumbers))] + s.substr(at + len);
                }
                break;
            }
            case 4:  // a blank line
                // The added 1 lets the blank line go after the last line too.
                lines.insert(lines.begin() + static_cast<long>(pick(lines.size() + 1)), "");
                break;
            default:  // cut short
                // Keeps from none to all of the characters, so the line may become empty or stay
                // whole.
                l = l.substr(0, pick(l.size() + 1));
                break;
        }
    }
    std::string out;
    // Every line gets a newline, also the last; if all lines were dropped, the result is an empty
    // text.
    for (auto& l : lines) out += l + "\n";
    return out;
}

TEST(ReplayMutation, EveryVariantLoadsOrIsRefusedWithItsLine) {
    // Four frames, from 0 to 3, that between them use times, a screen change and mouse, key,
    // touch, axis, virtual key and focus events, so an edit can hit each of these kinds of line.
    std::string good = withHeader(R"({"f": 0, "dt": 0.016})"
                                  "\n"
                                  R"({"f": 0, "e": {"t": "MouseMove", "pos": [640.0, 360.0]}})"
                                  "\n"
                                  R"({"f": 1, "dt": 0.017})"
                                  "\n"
                                  R"({"f": 1, "e": {"t": "KeyDown", "code": 275}})"
                                  "\n"
                                  R"({"f": 1, "e": {"t": "TouchBegin", "finger": 1, "pos": [10, 20]}})"
                                  "\n"
                                  R"({"f": 2, "dt": 0.016})"
                                  "\n"
                                  R"({"f": 2, "screen": [1280, 720]})"
                                  "\n"
                                  R"({"f": 2, "e": {"t": "Axis", "axis": "Horizontal", "value": -0.5}})"
                                  "\n"
                                  R"({"f": 2, "e": {"t": "VirtualDown", "code": 122, "source": 4}})"
                                  "\n"
                                  R"({"f": 3, "dt": 0.016})"
                                  "\n"
                                  R"({"f": 3, "e": {"t": "TouchEnd", "finger": 1, "pos": [12, 22]}})"
                                  "\n"
                                  R"({"f": 3, "e": {"t": "KeyUp", "code": 275}})"
                                  "\n"
                                  R"({"f": 3, "e": {"t": "FocusLost"}})"
                                  "\n");
    {
        app::RunReplay r;
        std::string err;
        // If this text were refused, nearly every variant would be too, and the loop below would
        // show little.
        ASSERT_TRUE(loadText(r, good, err)) << err;  // the seed text itself is good
    }
    // A fixed seed, so that the variant number in a failure message leads back to the same text on
    // a rerun.
    std::mt19937 rng(20240611);
    // "kept.replay:<line>: <why>"
    auto located = [](const std::string& err) {
        // For "kept.replay:3: no frames" the scan starts at index 12, takes one digit, finds ": "
        // at 13 and needs at least one character of explanation from 15 on.
        const std::string prefix = "kept.replay:";
        if (err.rfind(prefix, 0) != 0) return false;
        size_t i = prefix.size(), digits = 0;
        while (i < err.size() && std::isdigit(static_cast<unsigned char>(err[i]))) ++i, ++digits;
        return digits > 0 && err.compare(i, 2, ": ") == 0 && err.size() > i + 2;
    };
    int loaded = 0, refused = 0;
    for (int i = 0; i < 8000; ++i) {
        std::string text = mutate(good, rng);
        app::RunReplay r;
        std::string err;
        if (!loadText(r, text, err)) {
            ++refused;
            // A refusal is a good outcome as long as its error says where; the message prints the
            // whole variant for reproducing it.
            ASSERT_TRUE(located(err)) << "variant " << i << ": " << err << "\n" << text;
            continue;
        }
        ++loaded;
        // A text without frames must be refused, so a loaded one has at least one.
        ASSERT_GE(r.frames(), 1) << text;
        // The good text has four frames. A fifth takes two edits, a repeated time line and a
        // changed byte that turns its 3 into a 4; a sixth would take four edits, and mutate makes
        // three at most.
        ASSERT_LE(r.frames(), 5) << text;  // never longer than the lines it has
        // A new world for each variant, because a variant may end with keys or touches still held
        // down.
        test::TestWorld w;
        for (long f = 0; f < r.frames(); ++f) {
            float dt = 1.f / 60;
            // Plays at twice the size in the header, so positions are really scaled until the
            // recorded size changes to 1280 by 720 in frame 2.
            r.frame(f, dt, 1280, 720);
            // Whatever number was put into a time line, a loaded replay may only hand out finite
            // frame times from 0 to 1 second.
            ASSERT_TRUE(std::isfinite(dt) && dt >= 0 && dt <= 1) << text;
            w.rt().frame(dt);
        }
    }
    // Both kinds occur, so the mutations reach past the first checks.
    EXPECT_GT(loaded, 50);
    EXPECT_GT(refused, 500);
}

}  // namespace
