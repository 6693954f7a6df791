// The advertisement placements, the tap-the-box interlude and the consent
// screen, against a recording native side.
#include "engine/core/time.h"
#include "engine/data/settings_store.h"
#include "engine/ui/text.h"
#include "game/publisher/check_touch.h"
#include "game/publisher/game_ad_manager.h"
#include "game/publisher/show_ad.h"
#include "game/publisher/yin_si.h"
#include "game/ui/ui_manager.h"
#include "publisher_fixture.h"

using game::AdType;
using game::CheckTouch;
using game::GameAdManager;
using pubtest::PublisherTest;

namespace {

// Drives the ad placements, the tapping interlude and the consent scene in a headless world, and
// judges them mostly by the native calls a recording bridge has collected. The usual path is
// allow() to set the shield, a scene load, an entry point such as StartGame, EndGame, ShowMenu or
// CheckTouch::Show, then stepping the world until the delays have run out. Taps go straight to
// TouchCheck, with no pointer input involved. Delays pass only as frames are stepped, so several
// tests look just before and just after a deadline.
class Placements : public PublisherTest {
protected:
    // The flag is inverted: true in ShieldAddress suppresses. Set it before loading a scene,
    // because the UI template's ShowAd already makes a request as it starts.
    void allow(bool allowed) { ads()->ShieldAddress = !allowed; }
    int calls(const char* m) const { return bridge->count(m); }
    // Instance() is null until the first opening and stays set after a close, since the object is
    // only hidden. Both conditions are needed: the null test covers the time before,
    // activeInHierarchy tells open from closed.
    bool interludeOpen() const {
        CheckTouch* c = CheckTouch::Instance();
        return c && c->gameObject()->activeInHierarchy();
    }
    // Taps the box `rate` times a second for `seconds`; returns the highest progress seen.
    float tap(float rate, float seconds) {
        float best = 0, next = 0, t = 0;
        const float dt = test::TestWorld::FrameTime;
        while (t < seconds) {
            // The first tap falls at t = 0. Advancing `next` by the interval, not from `t`, keeps
            // the average rate when 1 / rate is no whole number of frames; rate 5 over 1.5 s gives
            // about 8 taps.
            if (t >= next) {
                CheckTouch::Instance()->TouchCheck();
                next += 1.f / rate;
            }
            // Read after the tap and before the step, because the step drains the bar and the peak
            // would be missed.
            best = std::max(best, CheckTouch::Instance()->progress());
            w.step();
            t += dt;
        }
        return best;
    }
    // The interlude is not part of this scene; Show brings it in. Host gives EndGame a component
    // to wait on.
    bool emptyScene() { return w.loadSceneJson(R"({"objects": [{"name": "Host", "components": [{"type": "ShowAd"}]}]})"); }
};

// ---- the interlude -------------------------------------------------------------------

struct TapCase {
    const char* name;
    float rate;
    bool reaches;
};
class Tapping : public Placements, public ::testing::WithParamInterface<TapCase> {};

// A tap adds 0.1 and the bar loses a third a second. At 2 taps a second, the 0.5 s gap could drain
// 0.167, more than a tap gives, so the peak stays near 0.1. At 5, the 0.2 s gap drains 0.067, each
// tap gains about 0.033, and eight taps peak near 0.33.
TEST_P(Tapping, OnlyFastTappingReachesTheFirstThreshold) {
    ASSERT_TRUE(emptyScene());
    CheckTouch::Show(nullptr);
    ASSERT_TRUE(interludeOpen());
    float best = tap(GetParam().rate, 1.5f);
    EXPECT_EQ(best >= 0.2f, GetParam().reaches) << "highest progress " << best;
}
INSTANTIATE_TEST_SUITE_P(Rates, Tapping,
                         ::testing::Values(TapCase{"OnceASecond", 1, false}, TapCase{"TwiceASecond", 2, false},
                                           TapCase{"FiveTimesASecond", 5, true}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(Placements, TheBarEmptiesAThirdASecondAndStopsAtZero) {
    ASSERT_TRUE(emptyScene());
    CheckTouch::Show(nullptr);
    for (int i = 0; i < 5; ++i) CheckTouch::Instance()->TouchCheck();
    w.stepSeconds(0.6f);
    EXPECT_NEAR(CheckTouch::Instance()->progress(), 0.5f - 0.6f / 3, 0.02f);
    // Three seconds would take 1.0 from the 0.3 that is left, so an exact 0 shows the clamp.
    w.stepSeconds(3);
    EXPECT_EQ(CheckTouch::Instance()->progress(), 0.f);
}

TEST_F(Placements, EachThresholdAsksOncePerOpening) {
    allow(true);
    ASSERT_TRUE(emptyScene());
    CheckTouch::Show(nullptr);
    auto* ct = CheckTouch::Instance();
    ct->TouchCheck();
    ct->TouchCheck();
    ct->TouchCheck();  // 0.3
    // Drains about 0.167, from 0.3 to 0.13; the two taps that follow lift it to 0.33, a second
    // crossing of 0.2 within the same opening.
    w.stepSeconds(0.5f);
    ASSERT_LT(ct->progress(), 0.2f);
    ct->TouchCheck();
    ct->TouchCheck();  // above 0.2 again
    w.stepSeconds(1.2f);
    EXPECT_EQ(calls("ChaPing"), 1) << "the 0.2 request once, 1 s after the threshold";
    for (int i = 0; i < 8; ++i) ct->TouchCheck();
    w.step();
    ASSERT_GE(ct->progress(), 0.6f);
    EXPECT_EQ(calls("GameVideo1"), 1);
    for (int i = 0; i < 3; ++i) ct->TouchCheck();
    w.step();
    EXPECT_EQ(calls("GameVideo1"), 1);
    EXPECT_EQ(calls("ChaPing"), 1);
    // A new opening arms both thresholds again.
    w.stepSeconds(1.2f);
    // The interlude has closed during the wait. Opening it again reuses the same object, so `ct`
    // remains valid.
    CheckTouch::Show(nullptr);
    for (int i = 0; i < 8; ++i) ct->TouchCheck();
    w.stepSeconds(1.2f);
    EXPECT_EQ(calls("ChaPing"), 2);
    EXPECT_EQ(calls("GameVideo1"), 2);
}

struct CloseCase {
    const char* name;
    bool allowed;
    int videos;
};
class Closing : public Placements, public ::testing::WithParamInterface<CloseCase> {};

// Suppression takes away the video alone: in both cases the interlude closes and the callback runs
// once.
TEST_P(Closing, TheInterludeClosesOneSecondAfterTheSecondThreshold) {
    allow(GetParam().allowed);
    ASSERT_TRUE(emptyScene());
    int ran = 0;
    CheckTouch::Show([&] { ++ran; });
    // Six taps bring about 0.6 and one frame drains a little, hence the looser 0.55 check. The
    // seventh lifts the bar to nearly 0.7, clear of the threshold.
    for (int i = 0; i < 6; ++i) CheckTouch::Instance()->TouchCheck();
    w.step();
    ASSERT_GE(CheckTouch::Instance()->progress(), 0.55f);
    CheckTouch::Instance()->TouchCheck();  // 0.6 or more: the close is due in 1 s
    w.stepSeconds(0.9f);
    EXPECT_TRUE(interludeOpen());
    EXPECT_EQ(ran, 0);
    w.stepSeconds(0.2f);
    EXPECT_FALSE(interludeOpen());
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(calls("GameVideo1"), GetParam().videos);
    ASSERT_NE(CheckTouch::Instance(), nullptr) << "hidden, not destroyed";
}
INSTANTIATE_TEST_SUITE_P(Shield, Closing,
                         ::testing::Values(CloseCase{"Allowed", true, 1}, CloseCase{"Suppressed", false, 0}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(Placements, TheBoxBobsBetweenItsEndsAndTheBackgroundTurnsClockwise) {
    ASSERT_TRUE(emptyScene());
    CheckTouch::Show(nullptr);
    auto* ct = CheckTouch::Instance();
    ASSERT_NE(ct->box.get(), nullptr);
    float origin = ct->origin;
    // The expected ends and their tolerance are multiples of the origin, so at 0 the checks below
    // would say nothing about the motion.
    ASSERT_GT(origin, 0.f);
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 300; ++i) {
        w.step(1, 0.02f);
        float y = ct->boxHeight();
        lo = std::min(lo, y), hi = std::max(hi, y);
    }
    EXPECT_NEAR(hi, 1.3f * origin, 0.02f * origin);
    EXPECT_NEAR(lo, 0.7f * origin, 0.02f * origin);
    // The angle is read within 0 to 360, so a turn of -45 degrees (300 frames of 0.15) appears as
    // 315.
    float z = ct->boxBg->transform().localEulerAngles().z;
    EXPECT_NEAR(z, 360 - 300 * 0.15f, 0.5f) << "clockwise on screen: the angle about z falls";
}

// ---- the placements --------------------------------------------------------------------

TEST_F(Placements, StartGameTwiceWhileTheInterludeIsOpenStartsOnce) {
    allow(true);
    ASSERT_TRUE(emptyScene());
    int started = 0;
    GameAdManager::StartGame([&] { ++started; });
    // Arrives while isRuning is set, so it is dropped together with its action; it is not queued
    // for later.
    GameAdManager::StartGame([&] { ++started; });
    EXPECT_TRUE(GameAdManager::isRuning);
    for (int i = 0; i < 7; ++i) CheckTouch::Instance()->TouchCheck();
    w.stepSeconds(1.2f);
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(GameAdManager::isRuning);
}

struct StartCase {
    const char* name;
    bool allowed, debug;
    bool interlude;
};
class Start : public Placements, public ::testing::WithParamInterface<StartCase> {};
TEST_P(Start, SuppressedOrDebugRunsTheActionAtOnce) {
    const auto& c = GetParam();
    allow(c.allowed);
    GameAdManager::isDebug = c.debug;
    ASSERT_TRUE(emptyScene());
    // Stopped beforehand, so that a scale of 1 afterwards shows that opening the interlude set
    // time running again.
    eng::Time::setTimeScale(0);
    int started = 0;
    GameAdManager::StartGame([&] { ++started; });
    EXPECT_EQ(interludeOpen(), c.interlude);
    EXPECT_EQ(started, c.interlude ? 0 : 1);
    if (c.interlude) {
        EXPECT_EQ(eng::Time::timeScale(), 1.f);
    }
}
INSTANTIATE_TEST_SUITE_P(Cases, Start,
                         ::testing::Values(StartCase{"Allowed", true, false, true},
                                           StartCase{"Suppressed", false, false, false},
                                           StartCase{"Debug", true, true, false}),
                         [](const auto& i) { return std::string(i.param.name); });

// The screen manager's moments reach the placements through the UI template.
class Screens : public Placements {
protected:
    game::UIManager* ui() {
        if (!w.loadSceneJson(R"({"objects": [{"template": "UI"}]})")) return nullptr;
        return game::UIManager::Instance.get();
    }
};

// Suppressed, the template's NewScene request is dropped and the end of play asks for its
// interstitial directly, which makes the count 1. The 2 s wait outlasts the 1 s after which an
// allowed game over opens the interlude.
TEST_F(Screens, GameOverSuppressedAsksOneInterstitialAndOpensNoInterlude) {
    allow(false);
    auto* m = ui();
    ASSERT_NE(m, nullptr);
    w.step();
    m->ShowMenu("GameOver", false);
    w.stepSeconds(2);
    EXPECT_EQ(calls("ChaPing"), 1);
    EXPECT_EQ(calls("ShowBanner"), 0);
    EXPECT_EQ(CheckTouch::Instance(), nullptr);
}

TEST_F(Screens, GameOverAllowedOpensTheInterludeAfterOneSecond) {
    allow(true);
    auto* m = ui();
    ASSERT_NE(m, nullptr);
    w.step();
    m->ShowMenu("LevelComplete", false);
    w.stepSeconds(0.9f);
    EXPECT_FALSE(interludeOpen());
    w.stepSeconds(0.2f);
    EXPECT_TRUE(interludeOpen());
    EXPECT_EQ(calls("ChaPing"), 1) << "only the new scene's interstitial; the end of play waits for the taps";
}

struct SilentCase {
    const char* name;
    bool allowed;
    // Expected count for ChaPing and ShowBanner alike.
    int interstitials;
};
class PauseAndNewScene : public Screens, public ::testing::WithParamInterface<SilentCase> {};
// When allowed, the new scene and the pause ask once each, giving 2; going back to the HUD adds
// none.
TEST_P(PauseAndNewScene, AskOnlyWhileAllowed) {
    allow(GetParam().allowed);
    auto* m = ui();  // the template's ShowAd asks for NewScene as the UI starts
    ASSERT_NE(m, nullptr);
    w.stepSeconds(1.5f);
    m->ShowMenu2("Pause");
    w.step();
    m->ShowMenu2("HUD");
    w.step();
    EXPECT_EQ(calls("ChaPing"), GetParam().interstitials);
    EXPECT_EQ(calls("ShowBanner"), GetParam().interstitials);
}
INSTANTIATE_TEST_SUITE_P(Shield, PauseAndNewScene,
                         ::testing::Values(SilentCase{"Allowed", true, 2}, SilentCase{"Suppressed", false, 0}),
                         [](const auto& i) { return std::string(i.param.name); });

// The one-second wait depends on its host: deactivating that at 0.5 s ends the wait for good, and
// the further second carries the clock past the deadline. A null Instance shows that the interlude
// was not even created.
TEST_F(Placements, EndGamesHostDeactivatedDuringTheWaitOpensNothing) {
    allow(true);
    ASSERT_TRUE(emptyScene());
    auto* host = w.find("Host")->getComponent<game::ShowAd>();
    int ran = 0;
    GameAdManager::EndGame(host, [&] { ++ran; });
    w.stepSeconds(0.5f);
    host->gameObject()->setActive(false);
    w.stepSeconds(1);
    EXPECT_EQ(CheckTouch::Instance(), nullptr);
    EXPECT_EQ(ran, 0);
}

// With no host there is nothing to wait on, and the action is dropped too, so a caller that relies
// on it must pass a host.
TEST_F(Placements, EndGameWithoutAHostOpensNothingAndRunsNothing) {
    allow(true);
    ASSERT_TRUE(emptyScene());
    int ran = 0;
    GameAdManager::EndGame(nullptr, [&] { ++ran; });
    w.stepSeconds(1.5f);
    EXPECT_EQ(CheckTouch::Instance(), nullptr);
    EXPECT_EQ(ran, 0);
}

struct ShowAdCase {
    const char* name;
    bool onEnable, onDisable;
    int expected;  // interstitials after enable, disable, enable, disable
};
class ShowAdFiring : public Placements, public ::testing::WithParamInterface<ShowAdCase> {};
TEST_P(ShowAdFiring, FiresOnEnableAndOrDisable) {
    allow(true);
    const auto& c = GetParam();
    // Created inactive, so that loading does not count as an enable and the loop below controls
    // each change.
    std::string json = R"({"objects": [{"name": "Ad", "active": false, "components": [{"type": "ShowAd", "adType": "Pause", "isEnable": )" +
                       std::string(c.onEnable ? "true" : "false") + R"(, "isDisable": )" + (c.onDisable ? "true" : "false") +
                       "}]}]}";
    ASSERT_TRUE(w.loadSceneJson(json));
    eng::SceneObject* obj = nullptr;
    for (auto* r : w.rt().roots()) obj = r->name() == "Ad" ? r : obj;
    ASSERT_NE(obj, nullptr);
    for (int i = 0; i < 2; ++i) {
        obj->setActive(true);
        w.step();
        obj->setActive(false);
        w.step();
    }
    EXPECT_EQ(calls("ChaPing"), c.expected);
}
INSTANTIATE_TEST_SUITE_P(Flags, ShowAdFiring,
                         ::testing::Values(ShowAdCase{"Neither", false, false, 0}, ShowAdCase{"Enable", true, false, 2},
                                           ShowAdCase{"Disable", false, true, 2}, ShowAdCase{"Both", true, true, 4}),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- consent ---------------------------------------------------------------------------

TEST_F(Placements, ConsentIsAskedOnceAndStoredUnderYinSi) {
    ASSERT_TRUE(w.loadScene("Consent"));
    auto* dialog = w.find("Consent")->findChild("Dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->activeInHierarchy());
    EXPECT_EQ(w.find("Consent")->findChild("splansh/适龄/16")->activeSelf(), true);
    EXPECT_EQ(w.find("Consent")->findChild("splansh/适龄/18")->activeSelf(), false);
    EXPECT_EQ(w.find("Consent")->findChild("splansh/著作权人")->getComponent<eng::Text>()->text(), game::AdManager::Owner);
    // Longer than the 2 s after which a later start moves on, so staying here shows that the open
    // dialog holds the scene.
    w.stepSeconds(3);
    EXPECT_EQ(w.rt().activeSceneName(), "Consent") << "the first start waits for a choice";
    EXPECT_FALSE(eng::SettingsStore::hasKey("YinSi"));
    w.find("Consent")->getComponent<game::YinSi>()->Accept();
    EXPECT_EQ(eng::SettingsStore::getInt("YinSi"), 1);
    w.stepSeconds(1.f);
    EXPECT_FALSE(dialog->activeInHierarchy()) << "faded out";
    w.stepSeconds(1.2f);
    EXPECT_EQ(w.rt().activeSceneIndex(), 1);
}

TEST_F(Placements, ALaterStartShowsOnlyTheSplashAndGoesOnAfterTwoSeconds) {
    // Must be stored before the load, because the scene has already decided about the dialog when
    // loadScene returns.
    eng::SettingsStore::setInt("YinSi", 1);
    ASSERT_TRUE(w.loadScene("Consent"));
    EXPECT_FALSE(w.find("Consent")->findChild("Dialog")->activeSelf());
    w.stepSeconds(1.8f);
    EXPECT_EQ(w.rt().activeSceneName(), "Consent");
    w.stepSeconds(0.4f);
    EXPECT_EQ(w.rt().activeSceneIndex(), 1);
}

TEST_F(Placements, RefusingAsksTheNativeSideToQuitAndStoresNothing) {
    ASSERT_TRUE(w.loadScene("Consent"));
    w.find("Consent")->getComponent<game::YinSi>()->Refuse();
    // The recording bridge only notes QuitGame, so the world keeps running. Three seconds outlast
    // the 2.2 s within which an acceptance leaves the scene.
    w.stepSeconds(3);
    EXPECT_EQ(calls("QuitGame"), 1);
    EXPECT_FALSE(eng::SettingsStore::hasKey("YinSi"));
    EXPECT_EQ(w.rt().activeSceneName(), "Consent");
}

TEST_F(Placements, GAnalyticsStartsTrackingWithOneStartHit) {
    ASSERT_TRUE(w.loadScene("Consent"));
    // Loading the scene again in the same run must not send another start hit.
    ASSERT_TRUE(w.loadScene("Consent"));
    int starts = 0;
    for (auto& e : w.analytics()) starts += e.category == "start" ? 1 : 0;
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(eng::Analytics::isTracking());
}

}  // namespace
