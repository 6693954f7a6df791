// Progress survives a kill: a child process plays to a level-up through the
// experience bar and is killed with SIGKILL right after; the next start (a
// fresh load of the same settings file) finds the level, the experience and
// the points it had.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/data/settings_store.h"
#include "game/progression/attributes_manager.h"
#include "game/progression/exp_manager.h"
#include "support/test_world.h"

namespace {

using namespace game;
using eng::SettingsStore;
namespace fs = std::filesystem;

struct KillCase {
    const char* name;
    int level, exp, points;     // stored before the child starts
    int pieces;                 // pieces of 10 the child collects, then reports
    // (experience collected after the level-up and below the next requirement
    // is held in memory until the level ends, so a kill loses only that)
    int levelAfter, expAfter, pointsAfter;
};
class KilledAfterALevelUp : public ::testing::TestWithParam<KillCase> {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("brawler-progress-" + std::to_string(::getpid()) + "-" + std::string(GetParam().name));
        fs::create_directories(dir);
        file = (dir / "settings.json").string();
    }
    void TearDown() override {
        SettingsStore::useMemoryOnly();
        fs::remove_all(dir);
    }
    fs::path dir;
    std::string file;
};

TEST_P(KilledAfterALevelUp, FindsLevelAndPointsOnTheNextStart) {
    const KillCase c = GetParam();
    SettingsStore::setFile(file);
    SettingsStore::setInt("playerLevel", c.level);
    SettingsStore::setInt("playerExp", c.exp);
    SettingsStore::setInt("att_num", c.points);
    ASSERT_TRUE(SettingsStore::save());
    int done[2];
    ASSERT_EQ(pipe(done), 0);
    pid_t pid = fork();
    if (pid == 0) {
        ::close(done[0]);
        eng::Log::setConsole(false);
        test::TestWorld w;
        SettingsStore::setFile(file);
        if (!w.loadSceneJson(R"({"objects": [{"name": "Exp", "components": [{"type": "ExpManager"}]}]})")) _exit(3);
        w.step();
        for (int i = 0; i < c.pieces; ++i) ExpManager::AddExp(10);
        char ok = eng::Time::timeScale() == 0.f ? 1 : 2;  // paused for the panel
        if (::write(done[1], &ok, 1) != 1) _exit(1);
        for (;;) w.step();  // playing on until killed
    }
    ::close(done[1]);
    char reported = 0;
    ASSERT_EQ(::read(done[0], &reported, 1), 1) << "the child did not reach its level-up";
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ::close(done[0]);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(reported, 1) << "the level-up paused the game";
    SettingsStore::useMemoryOnly();
    SettingsStore::setFile(file);  // the next start
    EXPECT_EQ(SettingsStore::getInt("playerLevel"), c.levelAfter);
    EXPECT_EQ(SettingsStore::getInt("playerExp"), c.expAfter);
    EXPECT_EQ(SettingsStore::getInt("att_num"), c.pointsAfter);
}
INSTANTIATE_TEST_SUITE_P(Cases, KilledAfterALevelUp,
                         ::testing::Values(KillCase{"FirstLevel", 0, 0, 0, 10, 1, 0, 1},
                                           KillCase{"WithPendingRemainder", 0, 95, 3, 2, 1, 5, 4},
                                           KillCase{"PointsAtTheCap", 4, 490, 99, 1, 5, 0, 99}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
