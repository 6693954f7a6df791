// The ad bridge: requests to the native side, the white-package decision
// from the channel, the IP look-up and the working hours, the periodic
// offers, and rewarded videos.
#include "publisher_fixture.h"

#include "engine/core/time.h"

using game::AdManager;
using pubtest::PublisherTest;
using pubtest::reply;

namespace {

// ---- the look-up on the first decision of a run -------------------------------------

struct CityCase {
    const char* name;
    std::string province, city;
    // The expected ShieldAddress. True means that advertisements stay suppressed.
    bool shielded;
};

class FirstLookUp : public PublisherTest, public ::testing::WithParamInterface<CityCase> {};

TEST_P(FirstLookUp, ProvinceAndCityDecide) {
    const auto& c = GetParam();
    serve(reply(c.province, c.city));
    // The channel NONE has no working-hours rule, so the province and the city are all that count
    // here.
    ASSERT_TRUE(decide("NONE"));
    EXPECT_EQ(ads()->ShieldAddress, c.shielded);
    EXPECT_EQ(w.log().contains(std::string("当前是否白包") + (c.shielded ? "True" : "False")), true);
    EXPECT_TRUE(w.log().contains("当前城市" + c.city));
    EXPECT_TRUE(w.log().contains("下载成功！！"));
    // The reply is kept word for word, not rebuilt from the parsed fields.
    EXPECT_EQ(ads()->GetjsonText, reply(c.province, c.city));
}

// For Guangdong the province settles it, whether or not the city is listed. Elsewhere the city is
// compared as a whole name, so one that merely contains a listed name does not match. An empty
// city leaves the advertisements suppressed.
INSTANTIATE_TEST_SUITE_P(
    Cities, FirstLookUp,
    ::testing::Values(CityCase{"GuangdongWithAListedCity", "广东省", "广州市", true},
                      CityCase{"GuangdongWithAnUnlistedCity", "广东省", "佛山市", true},
                      CityCase{"BeijingElsewhere", "北京市", "北京市", true},
                      CityCase{"TheLastListedCity", "上海市", "上海市", true},
                      CityCase{"AnUnlistedCity", "江西省", "南昌市", false},
                      CityCase{"AnEmptyCity", "江西省", "", true},
                      CityCase{"ACityThatOnlyContainsAListedOne", "江苏省", "苏州市郊", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Guangdong does not set the flag, it only ends the comparison. On a first look-up the flag still
// holds its initial true, which is why the Guangdong rows above expect true. Here an unlisted city
// has cleared it first, so it stays false.
TEST_F(PublisherTest, GuangdongOnALaterLookUpKeepsWhatTheFlagHeld) {
    serve(reply("江西省", "南昌市"));
    ASSERT_TRUE(decide("NONE"));
    ASSERT_FALSE(ads()->ShieldAddress);
    serve(reply("广东省", "深圳市"));
    ASSERT_TRUE(decide("NONE"));
    EXPECT_FALSE(ads()->ShieldAddress) << "the province stops the walk before any city is compared";
}

// ---- failures of the look-up ---------------------------------------------------------

struct FailureCase {
    const char* name;
    std::string channel;
    // The status the local server answers with. It plays no part in the rows where the connection
    // is refused.
    int status;
    std::string body;
    bool refused;
    // The local time the clock is set to before the decision, which matters only for channels with
    // a working-hours rule.
    const char* when;
    bool shielded;
    bool unreadable;  // "加载失败" and no decision line
};

class FailingLookUp : public PublisherTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailingLookUp, SuppressesUnlessTheWorkingHoursDecide) {
    const auto& c = GetParam();
    setClock(c.when);
    // A refused row points the look-up at a local port on which nothing listens, so the connection
    // itself fails and no reply arrives.
    if (c.refused)
        AdManager::IpLookupOverride =
            "http://127.0.0.1:" + std::to_string(test::LoopbackServer::closedPort()) + "/getIp";
    else
        serve(c.body, c.status);
    ASSERT_TRUE(decide(c.channel));
    EXPECT_EQ(ads()->ShieldAddress, c.shielded);
    // The two log lines exclude each other. A refused connection or an HTTP error still ends in a
    // decision, while a reply that cannot be read ends before one is logged.
    EXPECT_EQ(lines("加载失败"), c.unreadable ? 1u : 0u);
    EXPECT_EQ(decisions(), c.unreadable ? 0u : 1u);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_FALSE(w.log().hasErrors()) << w.errors().front();
}

// Without a usable reply the flag stays true, except where the hours rule takes over: VIVO on a
// Wednesday at 19:00 is outside the hours and gets false although the connection was refused. An
// unreadable reply leaves it true even for VIVO at that same hour. HUAWEI on a Saturday stays
// suppressed because the hours do not apply to it.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailingLookUp,
    ::testing::Values(
        FailureCase{"HuaweiRefused", "HUAWEI", 0, "", true, "2026-12-23T19:00", true, false},
        FailureCase{"NoneHttpError", "NONE", 500, "oops", false, "2026-12-23T19:00", true, false},
        FailureCase{"HuaweiHttpError", "HUAWEI", 404, "", false, "2026-12-26T12:00", true, false},
        FailureCase{"VivoRefusedInTheEvening", "VIVO", 0, "", true, "2026-12-23T19:00", false, false},
        FailureCase{"NotJson", "NONE", 200, "<html>", false, "2026-12-23T19:00", true, true},
        FailureCase{"JsonWithoutData", "NONE", 200, R"({"code":"1"})", false, "2026-12-23T19:00", true, true},
        FailureCase{"CityNotAText", "NONE", 200, R"({"data":{"province":"江西省","city":5}})", false,
                    "2026-12-23T19:00", true, true},
        FailureCase{"JsonArray", "NONE", 200, "[1,2]", false, "2026-12-23T19:00", true, true},
        FailureCase{"UnreadableEvenForVivo", "VIVO", 200, "{", false, "2026-12-23T19:00", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the working-hours rule ----------------------------------------------------------

struct HoursCase {
    const char* name;
    std::string channel, when, city;
    bool shielded;
};

class WorkingHours : public PublisherTest, public ::testing::WithParamInterface<HoursCase> {};

TEST_P(WorkingHours, DecideAloneForOppoAndVivo) {
    const auto& c = GetParam();
    setClock(c.when);
    // The province is the same in every row and is not one that decides by itself, so only the
    // city and the hours differ.
    serve(reply("江西省", c.city));
    ASSERT_TRUE(decide(c.channel));
    EXPECT_EQ(ads()->ShieldAddress, c.shielded);
}

// Several rows set the city against the clock. VIVO at 19:00 in Shanghai gets false although that
// city is listed, and at 14:00 an unlisted city still gets true. HUAWEI and the lower-case name
// have no hours rule, so the unlisted city alone gives false. The number 1 selects OPPO together
// with its rule.
INSTANTIATE_TEST_SUITE_P(
    Hours, WorkingHours,
    ::testing::Values(HoursCase{"VivoWednesday1400", "VIVO", "2026-12-23T14:00", "南昌市", true},
                      HoursCase{"VivoWednesday1900InShanghai", "VIVO", "2026-12-23T19:00", "上海市", false},
                      HoursCase{"VivoSaturday", "VIVO", "2026-12-26T12:00", "上海市", false},
                      HoursCase{"OppoWednesday1400", "OPPO", "2026-12-23T14:00", "南昌市", true},
                      HoursCase{"OppoWednesday1900", "OPPO", "2026-12-23T19:00", "北京市", false},
                      HoursCase{"OppoSunday", "OPPO", "2026-12-27T10:00", "北京市", false},
                      HoursCase{"OppoByNumber", "1", "2026-12-23T14:00", "南昌市", true},
                      HoursCase{"HuaweiIgnoresTheHours", "HUAWEI", "2026-12-23T14:00", "南昌市", false},
                      HoursCase{"LowerCaseVivoIsNotVivo", "vivo", "2026-12-23T14:00", "南昌市", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShieldTime, HoursSixAndNineteenAreOutsideSevenAndEighteenInside) {
    test::TestWorld w;
    struct Hour {
        const char* when;
        bool inside;
    };
    // The rule holds from 07:00 up to but not including 19:00, Monday to Friday. The first rows
    // are a Monday and the last two a Saturday and a Sunday, where even noon is outside.
    const Hour hours[] = {
        {"2026-12-21T06:59", false}, {"2026-12-21T07:00", true},  {"2026-12-22T18:59", true},
        {"2026-12-23T19:00", false}, {"2026-12-24T00:00", false}, {"2026-12-25T12:00", true},
        {"2026-12-26T12:00", false}, {"2026-12-27T12:00", false},
    };
    for (const auto& h : hours) {
        eng::LocalTime t;
        std::string err;
        ASSERT_TRUE(eng::Clock::parse(h.when, t, err)) << err;
        // InShieldTime is static and reads the engine's clock, so moving the clock is enough and
        // no manager is needed.
        eng::Clock::startAt(t);
        EXPECT_EQ(AdManager::InShieldTime(), h.inside) << h.when;
    }
}

// ---- channels --------------------------------------------------------------------------

struct ChannelCase {
    const char* name;
    std::string text;
    AdManager::Platform platform;
    // Whether the first three buttons are expected to be active afterwards, in the order in which
    // AddBtn takes them.
    bool hide, more, quit;
    bool workTime;
};

class Channels : public PublisherTest, public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(Channels, SetTheButtonsAndTheWorkingHoursRule) {
    const auto& c = GetParam();
    serve(reply("江西省", "南昌市"));
    // The first two buttons start active and the third inactive. A text that is no channel must
    // leave exactly that state, which is what the last three rows expect.
    eng::SceneObject* btn[4];
    for (int i = 0; i < 4; ++i) btn[i] = eng::SceneObject::create("Btn" + std::to_string(i));
    btn[2]->setActive(false);  // shown by HUAWEI only
    ads()->AddBtn(btn[0], btn[1], btn[2], btn[3]);
    // Handing over the buttons makes the manager ask the native side for the channel. The answer
    // is then delivered by decide.
    EXPECT_EQ(bridge->count("JudgeChannel"), 1);
    ASSERT_TRUE(decide(c.text));
    EXPECT_TRUE(w.log().contains("当前平台是: " + c.text));
    EXPECT_EQ(AdManager::currentPlatform, c.platform);
    EXPECT_EQ(btn[0]->activeSelf(), c.hide);
    EXPECT_EQ(btn[1]->activeSelf(), c.more);
    EXPECT_EQ(btn[2]->activeSelf(), c.quit);
    EXPECT_FALSE(btn[3]->activeSelf()) << "the desktop-icon button is always hidden";
    EXPECT_EQ(AdManager::IsOpenWorkTimeShield, c.workTime);
}

// Numbers are accepted as well as names. 7 is a readable number without a channel and is treated
// as NONE, which hides the first two buttons. 99999999999999 is too large for an int and is
// handled like any other unreadable text, so the buttons keep their state.
INSTANTIATE_TEST_SUITE_P(
    Names, Channels,
    ::testing::Values(ChannelCase{"Oppo", "OPPO", AdManager::Platform::OPPO, true, true, false, true},
                      ChannelCase{"Vivo", "VIVO", AdManager::Platform::VIVO, true, false, false, true},
                      ChannelCase{"Huawei", "HUAWEI", AdManager::Platform::HUAWEI, true, false, true, false},
                      ChannelCase{"None", "NONE", AdManager::Platform::NONE, false, false, false, false},
                      ChannelCase{"HuaweiByNumber", "3", AdManager::Platform::HUAWEI, true, false, true, false},
                      ChannelCase{"AnUndefinedNumber", "7", AdManager::Platform::NONE, false, false, false, false},
                      // Not a channel: buttons and channel stay as they were.
                      ChannelCase{"Garbage", "华为", AdManager::Platform::NONE, true, true, false, false},
                      ChannelCase{"Empty", "", AdManager::Platform::NONE, true, true, false, false},
                      ChannelCase{"HugeNumber", "99999999999999", AdManager::Platform::NONE, true, true, false,
                                  false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- periodic offers -------------------------------------------------------------------

TEST_F(PublisherTest, PeriodicOffersStartOnceAt30And35SecondsOfGameTime) {
    serve(reply("江西省", "南昌市"));
    // HUAWEI has no hours rule and the city is not listed, so the advertisements are allowed
    // whatever the clock says.
    ASSERT_TRUE(decide("HUAWEI"));
    ASSERT_FALSE(ads()->ShieldAddress);
    EXPECT_EQ(lines("添加桌面图标"), 1u) << "one offer at once";
    float start = eng::Time::time();
    // A second channel message after advertisements were allowed.
    ASSERT_TRUE(decide("HUAWEI"));
    // Waits on the game time itself, since the second decision has already used up some of it. The
    // last argument only limits the wait.
    w.stepUntil([&] { return eng::Time::time() >= start + 30.5f; }, 40);
    EXPECT_EQ(bridge->count("ChaPing"), 0) << "the interstitial comes 1 s after the 30 s offer";
    w.stepUntil([&] { return eng::Time::time() >= start + 31.1f; }, 5);
    // The 30 s timer plus the delay of 1 s puts the interstitials at 31 s and 61 s.
    EXPECT_EQ(bridge->count("ChaPing"), 1);
    EXPECT_EQ(bridge->count("ShowBanner"), 1) << "a banner follows while advertisements are allowed";
    EXPECT_EQ(lines("添加桌面图标"), 1u);
    w.stepUntil([&] { return eng::Time::time() >= start + 35.1f; }, 5);
    // The icon offer was logged once at the start and repeats every 35 s, so there are 2 lines
    // after 35 s and 3 after 70 s. A second set of timers would add two more by then.
    EXPECT_EQ(lines("添加桌面图标"), 2u);
    w.stepUntil([&] { return eng::Time::time() >= start + 61.1f; }, 40);
    EXPECT_EQ(bridge->count("ChaPing"), 2) << "started twice would give 4";
    EXPECT_EQ(lines("添加桌面图标"), 2u);
    w.stepUntil([&] { return eng::Time::time() >= start + 70.1f; }, 40);
    EXPECT_EQ(lines("添加桌面图标"), 3u) << "started twice would give 5";
}

TEST_F(PublisherTest, PeriodicOffersStandStillAtTimeScale0) {
    serve(reply("江西省", "南昌市"));
    ASSERT_TRUE(decide("NONE"));
    eng::Time::setTimeScale(0);
    // 60 s of stepping would cover an interstitial and an icon offer if the timers ran on real
    // time.
    w.stepSeconds(60);
    EXPECT_EQ(bridge->count("ChaPing"), 0);
    EXPECT_EQ(lines("添加桌面图标"), 1u);
    eng::Time::setTimeScale(1);
    // The paused time must not count, so the first interstitial again needs its full 31 s.
    w.stepSeconds(31.2f);
    EXPECT_EQ(bridge->count("ChaPing"), 1);
}

TEST_F(PublisherTest, SuppressedRunsStartNoOffers) {
    serve(reply("广东省", "广州市"));
    ASSERT_TRUE(decide("NONE"));
    // Long enough for two rounds of both timers, had they been started.
    w.stepSeconds(70);
    EXPECT_EQ(bridge->count("ChaPing"), 0);
    EXPECT_EQ(lines("添加桌面图标"), 0u);
    EXPECT_FALSE(ads()->isInit);
}

// ---- requests --------------------------------------------------------------------------

TEST_F(PublisherTest, RequestsReachTheirJavaMethodsWithTheirLogLines) {
    struct Req {
        std::function<void(AdManager&)> run;
        // The log line the request writes, or nullptr if it must write none.
        const char* log;
        const char* method;
    };
    // The Java name is not always the C++ one: Quit calls QuitGame and GetPlatform calls
    // JudgeChannel.
    const Req reqs[] = {
        {[](AdManager& a) { a.ShowBanner(); }, "调用Banner广告", "ShowBanner"},
        {[](AdManager& a) { a.Hide(nullptr); }, "隐私政策", "Hide"},
        {[](AdManager& a) { a.KeFu(); }, "联系客服", "KeFu"},
        {[](AdManager& a) { a.MoreGame(); }, "更多精彩", "MoreGame"},
        {[](AdManager& a) { a.Quit(); }, "退出游戏", "QuitGame"},
        {[](AdManager& a) { a.GetPlatform(); }, nullptr, "JudgeChannel"},
    };
    for (const auto& r : reqs) {
        // Calls and log are emptied for each request, so the checks below see exactly one call and
        // only its own lines.
        bridge->calls.clear();
        w.log().clear();
        r.run(*ads());
        ASSERT_EQ(bridge->calls.size(), 1u) << r.method;
        EXPECT_EQ(bridge->calls[0].method, r.method);
        EXPECT_TRUE(bridge->calls[0].args.empty()) << r.method;
        if (r.log) EXPECT_TRUE(w.log().contains(r.log)) << r.method;
        else EXPECT_TRUE(w.log().lines().empty()) << r.method;
    }
}

TEST_F(PublisherTest, ShowNativeCallsTheInterstitialAfterItsDelayAndABannerOnlyWhenAllowed) {
    // The argument is the delay in seconds, checked just before and just after it runs out.
    ads()->ShowNative(1);
    w.stepSeconds(0.9f);
    EXPECT_EQ(bridge->count("ChaPing"), 0);
    w.stepSeconds(0.2f);
    EXPECT_EQ(bridge->count("ChaPing"), 1);
    EXPECT_TRUE(w.log().contains("调用原生广告"));
    // No channel has been decided yet and the flag starts out as suppressed. That holds back the
    // banner but not the interstitial.
    EXPECT_EQ(bridge->count("ShowBanner"), 0) << "still suppressed";
}

TEST_F(PublisherTest, TestModeSkipsBannersAndInterstitialsAndGrantsVideosAtOnce) {
    AdManager::TestMode = true;
    int granted = 0;
    ads()->ShowBanner();
    ads()->ShowNative(0);
    ads()->ShowVideo([&] { ++granted; });
    ads()->ShowVideo(nullptr);
    // Gives a delayed interstitial time to show up, so that the empty call list means something.
    w.stepSeconds(1);
    EXPECT_EQ(granted, 1);
    // Both videos log their reward, but only one has a callback to run. The empty callback is
    // accepted and skipped.
    EXPECT_EQ(lines("获得激励奖励"), 2u);
    EXPECT_TRUE(bridge->calls.empty());
    EXPECT_EQ(ads()->type, 0) << "no request id is used";
}

TEST_F(PublisherTest, TwoVideosCompletingOutOfOrderEachRunTheirOwnCallback) {
    std::vector<int> order;
    ads()->ShowVideo([&] { order.push_back(0); });
    ads()->ShowVideo([&] { order.push_back(1); });
    // Each request sends its id as text, counted up from 0. The native side returns that id on
    // completion, so the callback is found by id and not by the order of the answers.
    ASSERT_EQ(bridge->count("GameVideo1"), 2);
    EXPECT_EQ(bridge->calls[0].args, std::vector<std::string>{"0"});
    EXPECT_EQ(bridge->calls[1].args, std::vector<std::string>{"1"});
    EXPECT_EQ(lines("调用视频广告"), 2u);
    eng::NativeBridge::post("AdManager", "AdSuccessCallBack", "1");
    EXPECT_TRUE(order.empty()) << "answers wait for the next frame";
    w.step();
    eng::NativeBridge::post("AdManager", "AdSuccessCallBack", "0");
    w.step();
    EXPECT_EQ(order, (std::vector<int>{1, 0}));
    EXPECT_FALSE(w.log().hasErrors());
}

TEST_F(PublisherTest, CompletionsThatRunNothingAreReported) {
    int runs = 0;
    // This request gets id 0 and the next, with its empty callback, gets id 1.
    ads()->ShowVideo([&] { ++runs; });
    ads()->ShowVideo(nullptr);
    struct Bad {
        std::string text;
        std::string error;
    };
    // Texts that are whole numbers but have no callback behind them, such as 3, 1 and -2, report
    // missing data. Whatever does not read as an int, including a lone minus sign, trailing
    // letters and a number that is too large, is refused before any entry is looked up.
    const Bad bad[] = {
        {"3", "此委托没有数据3"},
        {"1", "此委托没有数据1"},  // issued with an empty callback
        {"-2", "此委托没有数据-2"},
        {"abc", "not a request id"},
        {"", "not a request id"},
        {"1x", "not a request id"},
        {"99999999999", "not a request id"},
        {"-", "not a request id"},
    };
    for (const auto& b : bad) {
        w.log().clear();
        eng::NativeBridge::post("AdManager", "AdSuccessCallBack", b.text);
        w.step();
        // An ASSERT, because the next line reads the first error and needs it to exist.
        ASSERT_EQ(w.errors().size(), 1u) << "\"" << b.text << "\"";
        EXPECT_NE(w.errors()[0].find(b.error), std::string::npos) << w.errors()[0];
    }
    EXPECT_EQ(runs, 0);
    // Posting the same id twice runs the callback twice, so a callback has to cope with being
    // called again.
    eng::NativeBridge::post("AdManager", "AdSuccessCallBack", "0");
    eng::NativeBridge::post("AdManager", "AdSuccessCallBack", "0");
    w.step();
    EXPECT_EQ(runs, 2) << "entries are never removed";
}

TEST_F(PublisherTest, TheBannerHeightFromTheNativeSideCoversTheBottomStripOrIsReadAsUncovered) {
    // Creates the manager object, so that the messages have a receiver.
    ads();
    struct Case {
        const char* text;
        int covered;        // NativeBridge::coveredBottom afterwards
        const char* error;  // part of the one error line, or nullptr
    };
    // 0 to 4096 is accepted. 4097 and the nine-digit number are read and then refused as too high,
    // while ten digits are already rejected as text, like a sign, a unit or a leading space.
    const Case cases[] = {
        {"150", 150, nullptr},
        {"0", 0, nullptr},
        {"4096", 4096, nullptr},
        {"4097", 0, "refused"},
        {"999999999", 0, "refused"},
        {"-90", 0, "not a banner height"},
        {"90px", 0, "not a banner height"},
        {"", 0, "not a banner height"},
        {" 90", 0, "not a banner height"},
        {"1234567890", 0, "not a banner height"},
    };
    for (const auto& c : cases) {
        // Starts from a value that no row expects, so a 0 afterwards shows that a bad height was
        // really written as uncovered and not just ignored.
        eng::NativeBridge::setCoveredBottom(77);
        w.log().clear();
        eng::NativeBridge::post("AdManager", "SetCoveredBottom", c.text);
        EXPECT_EQ(eng::NativeBridge::coveredBottom(), 77) << "answers wait for the next frame";
        w.step();
        EXPECT_EQ(eng::NativeBridge::coveredBottom(), c.covered) << "\"" << c.text << "\"";
        if (c.error) {
            ASSERT_EQ(w.errors().size(), 1u) << "\"" << c.text << "\"";
            EXPECT_NE(w.errors()[0].find(c.error), std::string::npos) << w.errors()[0];
        } else {
            EXPECT_TRUE(w.errors().empty()) << "\"" << c.text << "\"";
        }
    }
    // The covered height is static and would otherwise carry over into later tests.
    eng::NativeBridge::setCoveredBottom(0);
}

// ---- garbage from the native side --------------------------------------------------------

TEST_F(PublisherTest, GarbageFromTheNativeSideIsLoggedNeverACrash) {
    serve(reply("江西省", "南昌市"));
    ads();
    struct Garbage {
        std::string object, message, text;
        const char* error;  // part of the one error line
    };
    // The rows go from unknown receivers to oversized input: a text may have up to 4096 characters
    // and a message name up to 256. The last row passes its length explicitly and puts a line
    // break and a control character around a valid id.
    const Garbage garbage[] = {
        {"AdManager", "NoSuchMessage", "x", "nothing there receives it"},
        {"NoSuchObject", "SetPlatform", "VIVO", "no such scene object"},
        {"", "SetPlatform", "VIVO", "no such scene object"},
        {"AdManager", "SetPlatform", std::string(100000, 'V'), "more than 4096"},
        {"AdManager", std::string(1000, 'M'), "1", "longer than 256"},
        {"AdManager", "AdSuccessCallBack", std::string(5000, '1'), "more than 4096"},
        {"AdManager", "AdSuccessCallBack", std::string("\n0\x01", 3), "not a request id"},
    };
    for (const auto& g : garbage) {
        w.log().clear();
        eng::NativeBridge::post(g.object, g.message, g.text);
        w.step();
        ASSERT_EQ(w.errors().size(), 1u) << g.error;
        EXPECT_NE(w.errors()[0].find(g.error), std::string::npos) << w.errors()[0];
        // The rejected text may be quoted in the error, but a line break in it must not reach the
        // log as it is.
        for (auto& l : w.log().lines()) EXPECT_EQ(l.text.find('\n'), std::string::npos) << "a forged log line";
    }
    // None of the VIVO messages found a receiver and the oversized channel text was dropped, so
    // the channel has not changed.
    EXPECT_EQ(AdManager::currentPlatform, AdManager::Platform::NONE);
}

TEST_F(PublisherTest, AFloodOfMessagesIsCutAtTheQueueLimit) {
    ads();
    // All of these are posted before a single step, so they have to share one queue and the last
    // 10 find it full.
    for (size_t i = 0; i < eng::NativeBridge::MaxQueued + 10; ++i)
        eng::NativeBridge::post("AdManager", "AdSuccessCallBack", "77");
    w.step();
    size_t unknown = 0, flood = 0;
    for (auto& e : w.errors()) {
        // Adds 1 for each line that contains the text. Id 77 was never issued, so every message
        // that got through leaves one such line, while the dropped ones are summed up in a single
        // line.
        unknown += e.find("此委托没有数据77") != std::string::npos;
        flood += e.find("10 messages dropped") != std::string::npos;
    }
    EXPECT_EQ(unknown, eng::NativeBridge::MaxQueued);
    EXPECT_EQ(flood, 1u);
}

TEST_F(PublisherTest, HostileReplyTextsCannotForgeLogLines) {
    // The J delimiter is needed because the body contains a closing parenthesis followed by a
    // quote, which would end a plain raw string. The \n stays a JSON escape here and becomes a
    // real line break only when the reply is parsed.
    serve(R"J({"data":{"province":"江西省","city":"南昌市\nsdk: ChaPing()"}})J");
    ASSERT_TRUE(decide("NONE"));
    // Searching backwards from position 0 can match only at the very start, so this checks that no
    // log line begins with the injected text.
    for (auto& l : w.log().lines()) EXPECT_NE(l.text.rfind("sdk: ChaPing()", 0), 0u) << l.text;
    EXPECT_FALSE(ads()->ShieldAddress) << "not a listed city";
}

TEST_F(PublisherTest, TheInstanceIsOneObjectNamedAdManagerThatSurvivesSceneLoads) {
    AdManager* a = ads();
    EXPECT_EQ(a, AdManager::Instance());
    // The native side addresses its messages to an object by name, so answers would be lost if
    // this name changed.
    EXPECT_EQ(a->gameObject()->name(), "AdManager");
    // An answer may arrive after the scene has changed, so the object has to outlive the scene it
    // was created in.
    EXPECT_TRUE(a->gameObject()->survivesLoad());
    EXPECT_EQ(AdManager::AppId.size(), 9u);
    EXPECT_EQ(AdManager::VideoId.size(), 32u);
    EXPECT_EQ(AdManager::IpLookupUrl.rfind("https://", 0), 0u);
    EXPECT_NE(AdManager::IpLookupUrl.find("/getIp"), std::string::npos);
}

}  // namespace
