// Half an hour of game time of the built-in player restarting Level1 each
// time it ends: the process's resident memory, read at each restart, stays
// within a small bound of what it was after the first few, and no error line
// is logged.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

#include "game/autoplay/autoplay.h"
#include "support/test_world.h"

namespace {

constexpr float Frame = 1.f / 60.f;
constexpr double SoakSeconds = 30 * 60;
constexpr long MaxLevelFrames = 60L * 60 * 15;
constexpr long GrowthBoundKb = 24 * 1024;
constexpr int WarmRestarts = 3;

long residentKb() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

TEST(AutoplaySoak, Level1AgainAndAgainForHalfAnHourKeepsItsMemory) {
    test::TestWorld w(11);
    double played = 0;
    int restarts = 0, complete = 0;
    long warm = 0, highest = 0;
    while (played < SoakSeconds) {
        ASSERT_TRUE(w.loadScene("Level1"));
        game::Autoplay bot;
        for (long f = 0; f < MaxLevelFrames && !bot.finished(); ++f) {
            bot.beforeFrame(Frame);
            w.step(1, Frame);
        }
        bot.releaseAll();
        w.step(1, Frame);
        ASSERT_EQ(bot.levels().size(), 1u);
        played += bot.levels().back().gameTime;
        complete += bot.levels().back().result == game::Autoplay::Result::LevelComplete;
        ++restarts;
        const long now = residentKb();
        std::printf("soak: run %d %s after %.0f s of game time, resident %ld kB\n", restarts,
                    game::Autoplay::resultName(bot.levels().back().result), played, now);
        if (restarts == WarmRestarts) warm = now;
        if (restarts > WarmRestarts) highest = std::max(highest, now);
        ASSERT_TRUE(w.errors().empty()) << "restart " << restarts << ": " << w.errors().front();
    }
    std::printf("soak: %d runs of Level1, %d complete, %.0f s of game time, resident %ld kB after %d, at most %ld kB later\n",
                restarts, complete, played, warm, WarmRestarts, highest);
    ASSERT_GT(restarts, WarmRestarts);
    EXPECT_LE(highest - warm, GrowthBoundKb);
    EXPECT_GT(complete, 0);
}

}  // namespace
