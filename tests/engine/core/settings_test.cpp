// The settings store: values, persistence across processes, and damage.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <fstream>

#include "engine/core/log.h"
#include "engine/data/settings_store.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {
// Each test gets its own folder and settings file. The store is reached through static calls, so
// its state outlives a test. A test therefore has to point it at its own file, and TearDown
// detaches it again.
class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep test processes that run at the same time
        // out of each other's files.
        dir = fs::temp_directory_path() / ("brawler-settings-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        file = (dir / "settings.json").string();
        Log::setConsole(false);
    }
    void TearDown() override {
        // The store lets go of the file before the folder is deleted, so a later call cannot aim
        // at a path that is gone.
        SettingsStore::useMemoryOnly();
        fs::remove_all(dir);
        Log::setConsole(true);
    }
    // Runs fn in a child process and waits for it.
    static int inChild(const std::function<void()>& fn) {
        // The child works on a copy of this process's memory. What it stores can reach the parent
        // only through the file.
        pid_t pid = fork();
        if (pid == 0) {
            fn();
            // _exit skips static destructors, atexit handlers and the rest of the test run.
            // Whatever fn stored must be on disk when the setters return, since nothing gets a
            // chance to flush it later.
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // This is the raw wait status, to be read with WIFEXITED and its relatives, not an exit
        // code.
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
    // The second argument is what a missing key reads as. Getting 9 rather than 3 shows that the
    // key is really gone.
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
    // The parent's store has not been given this file before, so the values checked below can only
    // come from what the child left on disk.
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
            // Each round's child opens the file its killed predecessor left behind, and counts
            // from 1 again.
            SettingsStore::setFile(file);
            // The padding makes each save write some 20 kB, which widens the window in which the
            // kill can land in the middle of one.
            std::string big(20000, 'x');
            for (int i = 1;; ++i) {
                SettingsStore::setString("padding", big);
                SettingsStore::setInt("playerExp", i);
                char c = 1;
                // The byte goes out only after setInt(i) has returned, so n bytes in the pipe mean
                // that the save of playerExp = n is finished. A failed write ends the child with
                // an exit code, which the WIFSIGNALED check below then catches.
                if (::write(done[1], &c, 1) != 1) _exit(1);
            }
        }
        ::close(done[1]);
        int reported = 0;
        // The parent has closed its own write end, so read returns 0 if the child dies early and
        // the loop ends instead of hanging. Round 0 waits for 1 report, round 7 for 15.
        for (char c; reported < 1 + round * 2 && ::read(done[0], &c, 1) == 1;) ++reported;
        kill(pid, SIGKILL);
        int status = 0;
        // The child must be gone before the file is read again, or it could still be writing
        // during the reload.
        waitpid(pid, &status, 0);
        ::close(done[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the child ended by itself";
        ASSERT_EQ(reported, 1 + round * 2) << "round " << round;
        LogCapture log;
        SettingsStore::reload();
        EXPECT_FALSE(log.hasErrors()) << "round " << round << ": " << (log.hasErrors() ? log.errors()[0] : "");
        // The value may be higher than the count, because the child can finish more saves between
        // the last report read and the kill. In round 3, 7 reports allow 7 or more but never 6.
        EXPECT_GE(SettingsStore::getInt("playerExp"), reported) << "round " << round << ": a finished save was lost";
    }
}

TEST_F(Settings, CorruptOrTruncatedFileStartsEmptyWithAnErrorLine) {
    // Damage is more than broken syntax. The third text is well-formed JSON, but it has no version
    // and its one value has no type.
    const char* damaged[] = {"{\"version\": 1, \"values\": {\"a\": {\"int\": 3", "\x01\x02garbage", "{\"values\": {\"a\": {}}}",
                             ""};
    for (const char* text : damaged) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // setFile reads it.
        std::ofstream(file, std::ios::trunc) << text;
        LogCapture log;
        SettingsStore::setFile(file);
        EXPECT_EQ(SettingsStore::getInt("a"), 0);
        EXPECT_TRUE(log.hasErrors()) << "no error for: " << text;
        EXPECT_TRUE(fs::exists(file + ".corrupt")) << "the damaged file is kept aside";
        SettingsStore::setInt("a", 5);  // and the store works again
        // Reloading drops what is held in memory, so the 5 read next has been through the file.
        SettingsStore::reload();
        EXPECT_EQ(SettingsStore::getInt("a"), 5);
        // The copy is removed so that the next round's check can only be met by a copy made in
        // that round.
        fs::remove(file + ".corrupt");
    }
}

// Root reads any file, so "cannot be read" is shown with a folder where the file should be.
TEST_F(Settings, AnExistingFileThatCannotBeReadIsNeverOverwritten) {
    // A folder at the file's own path exists but cannot be read as a file. The entry inside it
    // would show if anything cleared or replaced it.
    fs::create_directories(file);
    std::ofstream(fs::path(file) / "inside") << "kept";
    LogCapture log;
    SettingsStore::setFile(file);
    ASSERT_TRUE(log.hasErrors());
    EXPECT_NE(log.errors()[0].find("cannot be read"), std::string::npos) << log.errors()[0];
    EXPECT_NE(log.errors()[0].find("not a regular file"), std::string::npos) << "the reason: " << log.errors()[0];
    SettingsStore::setInt("a", 1);
    // Setting a value is still allowed. It is save that has to report that nothing was written.
    EXPECT_FALSE(SettingsStore::save());
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_TRUE(fs::exists(fs::path(file) / "inside"));
    EXPECT_EQ(SettingsStore::getInt("a"), 1) << "the value is still held for this run";
}

TEST_F(Settings, ABadValueDropsOnlyItsKeyAndIsNamed) {
    // Both 1e30 and 4294967297 are too large for a 32-bit int. The second is 2^32 + 1, so plain
    // truncation would quietly turn it into 1. The good keys stand between the bad ones, so a
    // loader that stopped at the first bad value would lose some of them.
    std::ofstream(file) << R"({"version": 1, "values": {"good": {"int": 3}, "text": {"int": "x"}, "huge": {"int": 1e30},
        "wide": {"int": 4294967297}, "nan": {"float": null}, "typeless": {}, "ratio": {"float": 0.25}, "name": {"string": "李"}}})";
    LogCapture log;
    SettingsStore::setFile(file);
    EXPECT_EQ(SettingsStore::getInt("good"), 3);
    EXPECT_FLOAT_EQ(SettingsStore::getFloat("ratio"), 0.25f);
    EXPECT_EQ(SettingsStore::getString("name"), "李");
    for (const char* bad : {"text", "huge", "wide", "nan", "typeless"}) {
        EXPECT_FALSE(SettingsStore::hasKey(bad)) << bad;
        // The name is searched for with its quotes, so that a short one such as nan cannot match
        // some other part of the message.
        EXPECT_TRUE(log.contains(std::string("\"") + bad + "\"")) << bad << " is not named";
    }
    EXPECT_TRUE(fs::exists(file + ".corrupt")) << "the file as it was is kept beside";
}

TEST_F(Settings, EveryCorruptionKeepsItsOwnCopy) {
    const char* damaged[] = {"first damage", "second damage", "third damage"};
    for (const char* text : damaged) {
        std::ofstream(file, std::ios::trunc) << text;
        LogCapture log;
        SettingsStore::setFile(file);
        EXPECT_TRUE(log.hasErrors()) << text;
    }
    auto read = [](const std::string& f) {
        std::ifstream in(f);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // The copies are numbered in the order of the damage, and the first has no number. No round
    // removes an earlier copy, so overwriting one would show here as the wrong text.
    EXPECT_EQ(read(file + ".corrupt"), "first damage");
    EXPECT_EQ(read(file + ".corrupt.1"), "second damage");
    EXPECT_EQ(read(file + ".corrupt.2"), "third damage");
}

TEST_F(Settings, ValuesJsonCannotHoldAreRefusedWithAnErrorLine) {
    SettingsStore::setFile(file);
    SettingsStore::setFloat("volume", 0.5f);
    SettingsStore::setString("who", "ok");
    struct Case {
        const char* what;
        std::function<void()> set;
        const char* key;
    };
    // The two valid values set above must outlive the refusals. 0xff never occurs in UTF-8, 0xe6
    // opens a three-byte sequence that is cut after two bytes, and 0xc0 0x80 is a forbidden
    // overlong form.
    const Case cases[] = {
        {"NaN", [] { SettingsStore::setFloat("volume", std::nanf("")); }, "volume"},
        {"infinity", [] { SettingsStore::setFloat("volume", std::numeric_limits<float>::infinity()); }, "volume"},
        {"bad UTF-8 value", [] { SettingsStore::setString("who", "\xff\xfe"); }, "who"},
        {"cut UTF-8 value", [] { SettingsStore::setString("who", "\xe6\x9d"); }, "who"},
        {"bad UTF-8 key", [] { SettingsStore::setInt("k\xc0\x80", 1); }, "k"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_NO_THROW(c.set()) << c.what;
        EXPECT_TRUE(log.hasErrors()) << c.what;
        // Saving must still work after each refusal, which shows that the bad value did not stay
        // in the store to spoil a later write.
        EXPECT_TRUE(SettingsStore::save()) << c.what;
    }
    LogCapture log;
    SettingsStore::reload();
    EXPECT_FALSE(log.hasErrors()) << "the saved file loads cleanly: " << (log.hasErrors() ? log.errors()[0] : "");
    EXPECT_FLOAT_EQ(SettingsStore::getFloat("volume"), 0.5f);
    EXPECT_EQ(SettingsStore::getString("who"), "ok");
}

TEST_F(Settings, TemporaryFilesOfAKilledSaveAreRemovedAtTheNextStart) {
    // This child ends at once and is waited for, so its process id belongs to no running process
    // while the store looks at the leftover files.
    pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    std::string stale = file + ".tmp." + std::to_string(gone);
    // The number at the end of a temporary file's name is the id of the process writing it, and
    // that decides whether the file is stale. The parent process serves as the live writer.
    std::string live = file + ".tmp." + std::to_string(::getppid());  // a process that is still running
    std::ofstream(stale) << "{\"values\": {";
    std::ofstream(live) << "{\"values\": {";
    SettingsStore::setFile(file);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live)) << "a save still under way is left alone";
}

TEST_F(Settings, TheLastResortFolderIsPrivateOrRefused) {
    struct Env {
        const char* name;
        // The text is copied because the pointer from getenv may no longer be valid once the
        // environment changes. The flag below tells a variable that was empty from one that was
        // not set.
        std::string value;
        bool had;
    } env[] = {{"HOME", "", false}, {"XDG_DATA_HOME", "", false}, {"TMPDIR", "", false}};
    for (auto& e : env)
        if (const char* v = std::getenv(e.name)) e.value = v, e.had = true;
    ::unsetenv("HOME");
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("TMPDIR", dir.c_str(), 1);
    // With HOME and XDG_DATA_HOME unset, the store is expected to use this folder under TMPDIR.
    // The user id in its name keeps the users of a shared temporary directory apart.
    fs::path folder = dir / ("brawler-" + std::to_string(::getuid()));

    SettingsStore::setFile("");
    EXPECT_EQ(SettingsStore::file(), (folder / "settings.json").string());
    SettingsStore::setInt("a", 2);
    EXPECT_TRUE(fs::exists(folder / "settings.json"));
    // The folder must have mode 0700: full rights for its owner and none for group or others.
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);

    // A folder others can write: refused, kept in memory, said so.
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::all);
    {
        LogCapture log;
        SettingsStore::setFile("");
        EXPECT_TRUE(log.contains("private")) << (log.hasErrors() ? log.errors()[0] : "no error");
        EXPECT_FALSE(SettingsStore::save());
    }
    EXPECT_FALSE(fs::exists(folder / "settings.json"));
    // The environment belongs to the whole process, so it is put back for the tests that run after
    // this one.
    for (auto& e : env) {
        if (e.had) ::setenv(e.name, e.value.c_str(), 1);
        else ::unsetenv(e.name);
    }
}

// The revision moves on every change of what is stored, and only then, so a
// reader that keeps a value derived from the store sees every change.
TEST_F(Settings, TheRevisionMovesWithEveryChangeAndOnlyThen) {
    SettingsStore::setFile(file);
    // The steps share one store and run in order: deleting "a" moves the revision only because an
    // earlier step set it.
    struct Step {
        const char* what;
        std::function<void()> act;
        bool moves;
    } steps[] = {
        {"set an int", [] { SettingsStore::setInt("a", 1); }, true},
        {"set the same int again", [] { SettingsStore::setInt("a", 1); }, true},
        {"read", [] { (void)SettingsStore::getInt("a"); (void)SettingsStore::hasKey("a"); }, false},
        {"set a float", [] { SettingsStore::setFloat("f", 0.5f); }, true},
        {"refused NaN", [] { SettingsStore::setFloat("f", std::nanf("")); }, false},
        {"set a text", [] { SettingsStore::setString("s", "x"); }, true},
        {"delete a key", [] { SettingsStore::deleteKey("a"); }, true},
        {"delete a missing key", [] { SettingsStore::deleteKey("nothing"); }, false},
        {"reload", [] { SettingsStore::reload(); }, true},
        {"delete all", [] { SettingsStore::deleteAll(); }, true},
        {"memory only", [] { SettingsStore::useMemoryOnly(); }, true},
    };
    for (const auto& st : steps) {
        const uint64_t before = SettingsStore::revision();
        st.act();
        // Only a difference is checked, not its size. Setting an equal value again counts as a
        // change, while a refused or empty operation does not.
        EXPECT_EQ(SettingsStore::revision() != before, st.moves) << st.what;
    }
}
