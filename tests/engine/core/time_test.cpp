#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "support/test_world.h"

using namespace eng;

namespace {

// Real time is the sum of the frame times the runtime was given, whatever the
// time scale, so a replay that feeds the kept frame times sees the kept real time.
TEST(RealTime, IsTheSumOfTheFrameTimesAtAnyTimeScale) {
    test::TestWorld w;
    const std::vector<float> dts = {0.016f, 0.1f, 0.0001f, 0.05f, 0.033f};
    double sum = 0;
    w.rt().setTimeScale(0.2f);  // slow motion
    for (float dt : dts) {
        w.rt().frame(dt);
        sum += dt;
        EXPECT_NEAR(Time::realtimeSinceStartup(), sum, 1e-6);
        EXPECT_NEAR(Time::unscaledTime(), sum, 1e-6);
    }
    EXPECT_NEAR(Time::time(), sum * 0.2, 1e-6);
}

struct ClockCase {
    const char* name;
    std::vector<double> readings;  // the clock at construction, then at each tick
    std::vector<float> frames;     // what each tick gives
};

std::ostream& operator<<(std::ostream& os, const ClockCase& c) { return os << c.name; }

class FrameClockTicks : public ::testing::TestWithParam<ClockCase> {};

TEST_P(FrameClockTicks, GivesHeldFrameTimes) {
    const ClockCase& c = GetParam();
    size_t next = 0;
    FrameClock clock([&] { return c.readings.at(next++); });
    std::vector<float> got;
    for (size_t i = 1; i < c.readings.size(); ++i) got.push_back(clock.tick());
    ASSERT_EQ(got.size(), c.frames.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.frames[i], 1e-6) << "tick " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Time, FrameClockTicks,
    ::testing::Values(ClockCase{"Steady", {10.0, 10.016, 10.032, 10.05}, {0.016f, 0.016f, 0.018f}},
                      ClockCase{"StallIsCut", {0.0, 5.0, 5.01}, {FrameClock::maxFrame, 0.01f}},
                      ClockCase{"NoTimeIsTheShortestFrame", {1.0, 1.0}, {FrameClock::minFrame}},
                      ClockCase{"ClockSteppingBack", {2.0, 1.0, 1.02}, {FrameClock::minFrame, 0.02f}},
                      ClockCase{"GarbageReadingIsSkipped", {1.0, std::nan(""), 1.05}, {FrameClock::minFrame, 0.05f}},
                      ClockCase{"LargeClockValues", {1e9, 1e9 + 0.02}, {0.02f}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
