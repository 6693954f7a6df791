// The settings store: values, persistence across processes, and damage.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/data/settings_store.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {
class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("brawler-settings-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        file = (dir / "settings.json").string();
        Log::setConsole(false);
    }
    void TearDown() override {
        SettingsStore::useMemoryOnly();
        fs::remove_all(dir);
        Log::setConsole(true);
    }
    // Runs fn in a child process and waits for it.
    static int inChild(const std::function<void()>& fn) {
        pid_t pid = fork();
        if (pid == 0) {
            fn();
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }
    fs::path dir;
    std::string file;
};
}  // namespace

TEST_F(Settings, KeysNeverWrittenReadZero) {
    SettingsStore::setFile(file);
    EXPECT_EQ(SettingsStore::getInt("playerLevel"), 0);
    EXPECT_FLOAT_EQ(SettingsStore::getFloat("volume"), 0.f);
    EXPECT_EQ(SettingsStore::getString("name"), "");
    EXPECT_FALSE(SettingsStore::hasKey("playerLevel"));
    SettingsStore::setInt("playerLevel", 3);
    EXPECT_EQ(SettingsStore::getInt("playerLevel"), 3);
    EXPECT_FLOAT_EQ(SettingsStore::getFloat("playerLevel"), 0.f) << "a key of another type reads as unset";
    SettingsStore::deleteKey("playerLevel");
    EXPECT_EQ(SettingsStore::getInt("playerLevel", 9), 9);
}

TEST_F(Settings, ValuesSurviveARestartOfTheProcess) {
    int status = inChild([&] {
        SettingsStore::setFile(file);
        SettingsStore::setInt("att_Life", 4);
        SettingsStore::setFloat("music", 0.5f);
        SettingsStore::setString("who", "李小龙");
    });
    ASSERT_TRUE(WIFEXITED(status));
    SettingsStore::setFile(file);
    EXPECT_EQ(SettingsStore::getInt("att_Life"), 4);
    EXPECT_FLOAT_EQ(SettingsStore::getFloat("music"), 0.5f);
    EXPECT_EQ(SettingsStore::getString("who"), "李小龙");
}

// The child saves over and over and reports each save it finished through a
// pipe; it is killed after a number of reports that grows with the round, so
// the kill lands in its saving loop however fast or loaded the machine is.
TEST_F(Settings, AKillDuringASaveLeavesTheLastGoodFile) {
    SettingsStore::setFile(file);
    SettingsStore::setInt("playerExp", 0);
    for (int round = 0; round < 8; ++round) {
        int done[2];
        ASSERT_EQ(pipe(done), 0);
        pid_t pid = fork();
        if (pid == 0) {
            ::close(done[0]);
            SettingsStore::setFile(file);
            std::string big(20000, 'x');
            for (int i = 1;; ++i) {
                SettingsStore::setString("padding", big);
                SettingsStore::setInt("playerExp", i);
                char c = 1;
                if (::write(done[1], &c, 1) != 1) _exit(1);
            }
        }
        ::close(done[1]);
        int reported = 0;
        for (char c; reported < 1 + round * 2 && ::read(done[0], &c, 1) == 1;) ++reported;
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ::close(done[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the child ended by itself";
        ASSERT_EQ(reported, 1 + round * 2) << "round " << round;
        LogCapture log;
        SettingsStore::reload();
        EXPECT_FALSE(log.hasErrors()) << "round " << round << ": " << (log.hasErrors() ? log.errors()[0] : "");
        EXPECT_GE(SettingsStore::getInt("playerExp"), reported) << "round " << round << ": a finished save was lost";
    }
}

TEST_F(Settings, CorruptOrTruncatedFileStartsEmptyWithAnErrorLine) {
    const char* damaged[] = {"{\"version\": 1, \"values\": {\"a\": {\"int\": 3", "\x01\x02garbage", "{\"values\": {\"a\": {}}}",
                             ""};
    for (const char* text : damaged) {
        std::ofstream(file, std::ios::trunc) << text;
        LogCapture log;
        SettingsStore::setFile(file);
        EXPECT_EQ(SettingsStore::getInt("a"), 0);
        EXPECT_TRUE(log.hasErrors()) << "no error for: " << text;
        EXPECT_TRUE(fs::exists(file + ".corrupt")) << "the damaged file is kept aside";
        SettingsStore::setInt("a", 5);  // and the store works again
        SettingsStore::reload();
        EXPECT_EQ(SettingsStore::getInt("a"), 5);
        fs::remove(file + ".corrupt");
    }
}
