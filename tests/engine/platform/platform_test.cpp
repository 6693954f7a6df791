// The device clock, the delivery of native messages, and the simulated SDK.
#include <gtest/gtest.h>

#include <limits>
#include <thread>

#include "engine/core/runtime.h"
#include "engine/platform/clock.h"
#include "engine/platform/native_bridge.h"
#include "engine/platform/simulated_sdk.h"
#include "support/test_world.h"

using namespace eng;

namespace {

// Receives what the native side sends to "AdManager", noting the thread.
class NativeProbe : public Component {
    COMPONENT(NativeProbe)

public:
    // Each entry is the operation's name and its argument, so one vector comparison checks which
    // messages came, with what text and in what order.
    std::vector<std::string> got;
    std::thread::id thread;
    uint64_t frame = 0;
    void SetPlatform(std::string s) {
        got.push_back("SetPlatform:" + s);
        thread = std::this_thread::get_id();
        frame = Runtime::get().frameCount();
    }
    void AdSuccessCallBack(std::string s) { got.push_back("AdSuccessCallBack:" + s); }
};

// The names given here are the strings that NativeBridge::post and the SDK's answers use to find a
// method, so they must match those texts exactly.
void NativeProbe::describe(ClassInfo<NativeProbe>& c) {
    c.operation("SetPlatform", &NativeProbe::SetPlatform).operation("AdSuccessCallBack", &NativeProbe::AdSuccessCallBack);
}
REGISTER_COMPONENT(NativeProbe)

TEST(ClockParse, AcceptsOnlyRealLocalTimes) {
    // Weekdays count from Sunday as 0: 2026-12-27 gives 0 and the day before gives 6. In the
    // refused rows the numbers are fillers and aren't compared.
    struct Case {
        const char* text;
        bool ok;
        int weekday, hour, minute;
    };
    // The pairs sit on both sides of a rule: 29 February passes in 2024 but not in 2025, a leading
    // zero is required in the hour, and seconds may be left out or given.
    const Case cases[] = {
        {"2026-12-23T19:00", true, 3, 19, 0},  {"2026-12-26T06:59", true, 6, 6, 59},
        {"2026-12-27T00:00", true, 0, 0, 0},   {"2024-02-29T12:30", true, 4, 12, 30},
        {"2026-12-23T19:00:30", true, 3, 19, 0}, {"2025-02-29T12:00", false, 0, 0, 0},
        {"2026-13-01T12:00", false, 0, 0, 0},  {"2026-12-23T24:00", false, 0, 0, 0},
        {"2026-12-23T19:60", false, 0, 0, 0},  {"2026-12-23 19:00", false, 0, 0, 0},
        {"2026-12-23T9:00", false, 0, 0, 0},   {"", false, 0, 0, 0},
        {"2026-12-23T19:0x", false, 0, 0, 0},  {"-026-12-23T19:00", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        LocalTime t;
        std::string err;
        EXPECT_EQ(Clock::parse(c.text, t, err), c.ok) << c.text;
        // A refusal has to say why. The fields of t are skipped, as they mean nothing after a
        // failed parse.
        if (!c.ok) {
            EXPECT_FALSE(err.empty()) << c.text;
            continue;
        }
        EXPECT_EQ(t.weekday, c.weekday) << c.text;
        EXPECT_EQ(t.hour, c.hour) << c.text;
        EXPECT_EQ(t.minute, c.minute) << c.text;
    }
}

TEST(ClockRun, RunsOnWithRealTimeAcrossMidnightAndIgnoresTheTimeScale) {
    test::TestWorld w;
    LocalTime t;
    std::string err;
    ASSERT_TRUE(Clock::parse("2026-12-26T23:59", t, err));  // a Saturday
    Clock::startAt(t);
    EXPECT_EQ(Clock::now(), t);
    // With the scale at 0, game time stands still, so any advance seen below must come from
    // unscaled time.
    Runtime::get().setTimeScale(0);
    // 23:59:00 plus 90.5 s is 00:00:30.5 on the next day, a Sunday. The extra half second keeps
    // rounding in the summed frames from showing 29 instead of 30.
    w.stepSeconds(90.5f);
    LocalTime later = Clock::now();
    EXPECT_EQ(later.day, 27);
    EXPECT_EQ(later.weekday, 0);
    EXPECT_EQ(later.hour, 0);
    EXPECT_EQ(later.minute, 0);
    EXPECT_EQ(later.second, 30);
}

TEST(ClockRun, EachRuntimeStartsOnTheDeviceClock) {
    {
        test::TestWorld w;
        LocalTime t;
        std::string err;
        ASSERT_TRUE(Clock::parse("2000-01-01T00:00", t, err));
        Clock::startAt(t);
        EXPECT_TRUE(Clock::isSet());
    }
    // The first world is gone by now, so a start time found here would have leaked from one
    // runtime into the next. The year check would catch it too, as the leaked clock would read
    // 2000.
    test::TestWorld w2;
    EXPECT_FALSE(Clock::isSet());
    EXPECT_GE(Clock::now().year, 2024);
}

TEST(NativeMessages, AreDeliveredOnTheMainThreadBetweenFrames) {
    test::TestWorld w;
    auto* probe = SceneObject::create("AdManager")->addComponent<NativeProbe>();
    NativeBridge::attachToRuntime();
    // Joining before the check means the message has surely been posted, so an empty probe shows
    // that delivery waits for a frame and not that the thread was slow.
    std::thread other([] { NativeBridge::post("AdManager", "SetPlatform", "VIVO"); });
    other.join();
    EXPECT_TRUE(probe->got.empty()) << "nothing arrives outside a frame";
    // Read before the step: the message is handled inside the next frame, when the counter already
    // stands one higher.
    uint64_t frame = Runtime::get().frameCount();
    w.step();
    ASSERT_EQ(probe->got, std::vector<std::string>{"SetPlatform:VIVO"});
    EXPECT_EQ(probe->thread, std::this_thread::get_id());
    EXPECT_EQ(probe->frame, frame + 1);
}

TEST(NativeMessages, AnInactiveReceiverIsNotFound) {
    test::TestWorld w;
    auto* obj = SceneObject::create("AdManager");
    auto* probe = obj->addComponent<NativeProbe>();
    // The object still exists and still has the right name. Being inactive is enough for the
    // lookup to miss it, and the message is then dropped with a single error.
    obj->setActive(false);
    NativeBridge::attachToRuntime();
    NativeBridge::post("AdManager", "SetPlatform", "VIVO");
    w.step();
    EXPECT_TRUE(probe->got.empty());
    ASSERT_EQ(w.errors().size(), 1u);
    EXPECT_NE(w.errors()[0].find("no such scene object"), std::string::npos);
}

TEST(PrintableForLog, EscapesControlCharactersAndCutsOnACharacterBoundary) {
    // The limit counts bytes, not characters. Each character of the Chinese text takes 3 bytes, so
    // with a limit of 4 only the first fits whole; the second would end at byte 6. The number in
    // brackets is the full length before the cut.
    struct Case {
        std::string in;
        size_t max;
        std::string out;
    };
    const Case cases[] = {
        {"VIVO", 200, "VIVO"},
        {"a\nb\r\x01", 200, "a\\x0ab\\x0d\\x01"},
        {"上海市", 4, "上… (9 bytes)"},
        {"abcdef", 3, "abc… (6 bytes)"},
    };
    for (const auto& c : cases) EXPECT_EQ(printableForLog(c.in, c.max), c.out) << c.in;
}

// ---- the simulated SDK ------------------------------------------------------------

class Simulated : public ::testing::Test {
protected:
    // The members are built before this body runs, so the world is there when the bridge is
    // installed and the probe's object is created. The probe is a plain pointer to a component of
    // that object and is valid only while the object lives.
    Simulated() {
        sdk = std::make_shared<SimulatedSdk>("VIVO");
        NativeBridge::install(sdk);
        probe = SceneObject::create("AdManager")->addComponent<NativeProbe>();
    }
    // Declared first so that it is built before the SDK pointer and destroyed after it.
    test::TestWorld w;
    std::shared_ptr<SimulatedSdk> sdk;
    NativeProbe* probe;
};

TEST_F(Simulated, WritesEachCallAndAnswerAsOneLogLine) {
    sdk->call("JudgeChannel");
    sdk->call("GameVideo1", {"0"});
    sdk->call("ChaPing");
    sdk->call("Odd", {"a", "b"});
    // The answer's line is already in the log before a frame has run, while the probe receives the
    // message only after the step below.
    const auto& l = w.log().lines();
    // An assertion and not an expectation, because the lines below index up to 4.
    ASSERT_GE(l.size(), 5u);
    EXPECT_EQ(l[0].text, "sdk: JudgeChannel()");
    EXPECT_EQ(l[1].text, "sdk: -> SetPlatform(VIVO)");
    EXPECT_EQ(l[2].text, "sdk: GameVideo1(0)");
    EXPECT_EQ(l[3].text, "sdk: ChaPing()");
    EXPECT_EQ(l[4].text, "sdk: Odd(a, b)");
    w.step();
    EXPECT_EQ(probe->got, std::vector<std::string>{"SetPlatform:VIVO"});
}

TEST_F(Simulated, TheDefaultBridgeIsASimulatedSdkForTheChannelNone) {
    // Installing null brings back the default bridge instead of leaving none. The shared pointer b
    // keeps it alive while s is used.
    NativeBridge::install(nullptr);
    auto b = NativeBridge::current();
    auto* s = dynamic_cast<SimulatedSdk*>(b.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->channel(), "NONE");
}

TEST_F(Simulated, AVideoWatchedToTheEndIsReportedOnUnscaledTime) {
    sdk->call("GameVideo1", {"4"});
    auto& screen = SimulatedSdkScreen::get();
    EXPECT_TRUE(screen.videoPlaying());
    Runtime::get().setTimeScale(0);  // a paused game still plays the video
    // Stops half a second short of the end; the next step of one second then passes it by half a
    // second. The id given to the call comes back in the report.
    w.stepSeconds(screen.videoSeconds - 0.5f);
    EXPECT_TRUE(probe->got.empty());
    w.stepSeconds(1);
    EXPECT_EQ(probe->got, std::vector<std::string>{"AdSuccessCallBack:4"});
    EXPECT_FALSE(screen.videoPlaying());
    EXPECT_TRUE(w.log().contains("sdk: -> AdSuccessCallBack(4)"));
}

TEST_F(Simulated, AVideoClosedEarlyIsNotReportedAndTheNextOnePlays) {
    sdk->call("GameVideo1", {"0"});
    sdk->call("GameVideo1", {"1"});
    auto& screen = SimulatedSdkScreen::get();
    // The count includes the video that is playing: no frame has run, and the first call alone
    // already starts one.
    EXPECT_EQ(screen.videosWaiting(), 2u);
    w.stepSeconds(1);
    screen.closeVideoEarly();
    EXPECT_TRUE(screen.videoPlaying()) << "the second video starts";
    // The second video has its full length to run from the moment the first was closed, so this
    // step ends it. Only its id, 1, is reported.
    w.stepSeconds(screen.videoSeconds + 0.5f);
    EXPECT_EQ(probe->got, std::vector<std::string>{"AdSuccessCallBack:1"});
}

TEST_F(Simulated, OverlaysStandInForWhatThePhoneWouldShow) {
    auto& screen = SimulatedSdkScreen::get();
    struct Case {
        const char* method;
        // A function and not a value, so that each row reads the screen's state both before and
        // after its call.
        std::function<bool()> shown;
        const char* notice;
    };
    // QuitGame has to stay last. Nothing in the loop takes a quit request back, so a row after it
    // would fail the check that no quit was requested.
    const Case cases[] = {
        {"ShowBanner", [&] { return screen.bannerShown(); }, nullptr},
        {"ChaPing", [&] { return screen.interstitialShown(); }, nullptr},
        {"Hide", [&] { return screen.noticeShown(); }, "隐私政策"},
        {"KeFu", [&] { return screen.noticeShown(); }, "客服"},
        {"MoreGame", [&] { return screen.noticeShown(); }, "更多游戏"},
        // The desktop game ends itself instead of showing a notice.
        {"QuitGame", [&] { return Runtime::get().quitRequested() && !screen.noticeShown(); }, nullptr},
    };
    for (const auto& c : cases) {
        // Also proves that the closing calls of the previous row worked, since the three notice
        // rows share one flag.
        EXPECT_FALSE(c.shown()) << c.method;
        sdk->call(c.method);
        w.step();
        EXPECT_TRUE(c.shown()) << c.method;
        if (std::string(c.method) != "QuitGame") {
            EXPECT_FALSE(Runtime::get().quitRequested()) << c.method;
        }
        if (c.notice) {
            EXPECT_NE(screen.noticeText().find(c.notice), std::string::npos) << c.method;
        }
        screen.closeBanner();
        screen.closeInterstitial();
        screen.closeNotice();
    }
    EXPECT_TRUE(probe->got.empty());
    // The screen's object has to outlive scene loads, or an overlay would vanish when the game
    // changes scene.
    EXPECT_TRUE(screen.gameObject()->survivesLoad());
}

TEST_F(Simulated, TheBannerReportsTheStripItCoversWhileItShows) {
    auto& screen = SimulatedSdkScreen::get();
    EXPECT_EQ(NativeBridge::coveredBottom(), 0);
    sdk->call("ShowBanner");
    // No frame has run since the call: the strip is reported at once.
    EXPECT_EQ(NativeBridge::coveredBottom(), SimulatedSdkScreen::BannerHeight);
    // The interstitial, a notice and a video leave the strip as it is.
    sdk->call("ChaPing");
    screen.closeInterstitial();
    EXPECT_EQ(NativeBridge::coveredBottom(), SimulatedSdkScreen::BannerHeight);
    screen.closeBanner();
    EXPECT_EQ(NativeBridge::coveredBottom(), 0);
}

TEST(CoveredBottom, EachRuntimeStartsUncovered) {
    {
        test::TestWorld w;
        NativeBridge::setCoveredBottom(90);
    }
    test::TestWorld w;
    EXPECT_EQ(NativeBridge::coveredBottom(), 0);
}

TEST(CoveredBottom, AValueOutOfRangeIsRefusedAndReadsAsNothingCovered) {
    test::TestWorld w;
    struct Case {
        int set, read;
        bool refused;
    };
    const Case cases[] = {{90, 90, false},
                          {0, 0, false},
                          {NativeBridge::MaxCoveredBottom, NativeBridge::MaxCoveredBottom, false},
                          {-1, 0, true},
                          {NativeBridge::MaxCoveredBottom + 1, 0, true},
                          {std::numeric_limits<int>::min(), 0, true}};
    for (const auto& c : cases) {
        // A valid value is set first, so reading 0 after a refused one shows that the strip was
        // reset and not merely left alone. The log is cleared next so that only the value under
        // test can have written to it.
        NativeBridge::setCoveredBottom(123);
        w.log().clear();
        NativeBridge::setCoveredBottom(c.set);
        EXPECT_EQ(NativeBridge::coveredBottom(), c.read) << c.set;
        EXPECT_EQ(w.log().contains("covered bottom strip"), c.refused) << c.set;
    }
}

TEST_F(Simulated, ANoticeClosesByItself) {
    sdk->call("MoreGame");
    auto& screen = SimulatedSdkScreen::get();
    w.stepSeconds(screen.noticeSeconds + 0.2f);
    EXPECT_FALSE(screen.noticeShown());
}

TEST_F(Simulated, AVideoWithoutItsIdIsRefused) {
    // The call takes exactly one argument. None and two are both refused, with one error each, and
    // neither starts a video.
    sdk->call("GameVideo1");
    sdk->call("GameVideo1", {"1", "2"});
    EXPECT_EQ(w.errors().size(), 2u);
    EXPECT_FALSE(SimulatedSdkScreen::get().videoPlaying());
}

}  // namespace
