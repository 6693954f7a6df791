// Quitting the desktop game through the simulated SDK ("QuitGame"): the run
// ends after the frame that asked, and the scene teardown that follows still
// writes what the level had not committed yet.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

#include "engine/backend/headless/headless_backend.h"
#include "engine/data/settings_store.h"
#include "engine/platform/native_bridge.h"
#include "engine/platform/simulated_sdk.h"
#include "game/progression/attributes_manager.h"
#include "game/progression/exp_manager.h"
#include "game/publisher/ad_manager.h"
#include "game/publisher/yin_si.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;

// A settings file of the test's own, removed afterwards.
class StoreFile {
public:
    StoreFile() {
        dir_ = fs::temp_directory_path() /
               ("brawler-quit-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~StoreFile() {
        eng::SettingsStore::useMemoryOnly();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string path() const { return (dir_ / "settings.json").string(); }

private:
    fs::path dir_;
};

class QuitGame : public ::testing::Test {
protected:
    QuitGame() { eng::NativeBridge::install(std::make_shared<eng::SimulatedSdk>("NONE")); }
    ~QuitGame() override { eng::NativeBridge::install(nullptr); }
    // The store as a new start of the game would read it.
    static int storedAfterRestart(const std::string& file, const char* key) {
        eng::SettingsStore::setFile(file);
        return eng::SettingsStore::getInt(key);
    }
    StoreFile store;
};

TEST_F(QuitGame, RefusingConsentEndsTheRunAfterThatFrameAndStoresNothing) {
    auto w = std::make_unique<test::TestWorld>();
    eng::SettingsStore::setFile(store.path());
    ASSERT_TRUE(w->loadScene("Consent"));
    w->step(3);
    auto* consent = w->rt().findObjectOfType<game::YinSi>();
    ASSERT_NE(consent, nullptr);
    consent->Refuse();
    EXPECT_TRUE(w->log().contains("sdk: QuitGame()"));
    EXPECT_TRUE(w->rt().quitRequested());
    const uint64_t before = w->rt().frameCount();
    EXPECT_EQ(eng::HeadlessBackend(w->rt()).run(600), 0) << "the frame that refused was the last";
    EXPECT_EQ(w->rt().frameCount(), before);
    EXPECT_TRUE(w->errors().empty()) << w->errors().front();
    w.reset();
    EXPECT_FALSE(eng::SettingsStore::hasKey("YinSi"));
    EXPECT_EQ(storedAfterRestart(store.path(), "YinSi"), 0);
    EXPECT_EQ(eng::Runtime::current(), nullptr) << "the game's runtime is gone";
}

// However a level's run ends, experience collected but not yet committed
// reaches the store once the scene is torn down.
TEST_F(QuitGame, ExperienceNotYetCommittedIsWrittenWhenTheRunEnds) {
    struct Case {
        const char* how;
        bool quitThroughTheSdk;  // else the loop simply runs out (a closed window ends the same way)
    };
    for (const Case c : {Case{"QuitGame", true}, Case{"the loop ends", false}}) {
        SCOPED_TRACE(c.how);
        auto w = std::make_unique<test::TestWorld>();
        eng::SettingsStore::setFile(store.path());
        eng::SettingsStore::deleteAll();
        ASSERT_TRUE(w->loadScene("Level1"));
        ASSERT_TRUE(w->stepUntil([] { return game::ExpManager::Instance.get() != nullptr; }, 3.f));
        const int need = game::AttributesManager::Requirement(game::AttributesManager::GetLevel());
        ASSERT_GT(need, 7);
        game::ExpManager::AddExp(7);
        w->step();
        EXPECT_EQ(eng::SettingsStore::getInt(game::ExpManager::ExpKey), 0) << "still pending in the level";
        long ran = 0;
        if (c.quitThroughTheSdk) {
            game::AdManager::Instance()->Quit();
            ran = eng::HeadlessBackend(w->rt()).run(600);
            EXPECT_EQ(ran, 0);
        } else {
            ran = eng::HeadlessBackend(w->rt()).run(5);
            EXPECT_EQ(ran, 5);
        }
        EXPECT_EQ(eng::SettingsStore::getInt(game::ExpManager::ExpKey), 0) << "nothing written before the teardown";
        w.reset();
        EXPECT_EQ(storedAfterRestart(store.path(), game::ExpManager::ExpKey), 7);
    }
}

}  // namespace
