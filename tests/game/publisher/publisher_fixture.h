#pragma once
// A headless world with the ad bridge on a recording native side, an IP
// look-up served on loopback, and a clock set to a chosen local time.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/clock.h"
#include "engine/platform/native_bridge.h"
#include "game/publisher/ad_manager.h"
#include "support/loopback_server.h"
#include "support/test_world.h"

namespace pubtest {

// Records every Java call instead of making it.
class RecordingBridge : public eng::NativeBridge {
public:
    struct Call {
        std::string method;
        std::vector<std::string> args;
    };
    void call(const std::string& method, const std::vector<std::string>& args) override {
        calls.push_back({method, args});
    }
    int count(const std::string& method) const {
        int n = 0;
        for (auto& c : calls) n += c.method == method ? 1 : 0;
        return n;
    }
    std::vector<Call> calls;
};

inline std::string reply(const std::string& province, const std::string& city) {
    return R"({"code":"200","data":{"country":"中国","province":")" + province + R"(","city":")" + city +
           R"(","ip":"1.2.3.4","server_time":"2026-12-23 19:00:00"}})";
}

class PublisherTest : public ::testing::Test {
protected:
    PublisherTest() {
        bridge = std::make_shared<RecordingBridge>();
        eng::NativeBridge::install(bridge);
        game::AdManager::IpLookupOverride = server.url();
        setClock("2026-12-23T19:00");  // a Wednesday evening
    }

    void setClock(const std::string& when) {
        eng::LocalTime t;
        std::string err;
        ASSERT_TRUE(eng::Clock::parse(when, t, err)) << err;
        eng::Clock::startAt(t);
    }

    void serve(const std::string& body, int status = 200) { server.setReply({status, body}); }

    game::AdManager* ads() { return game::AdManager::Instance(); }

    // Sends the channel as the native side would and waits for the decision.
    bool decide(const std::string& channel) {
        ads();
        size_t before = decisions();
        eng::NativeBridge::post("AdManager", "SetPlatform", channel);
        return w.stepUntil([&] { return decisions() > before || lines("加载失败") > 0; }, 5);
    }

    size_t decisions() { return lines("当前是否白包"); }
    size_t lines(const std::string& fragment) {
        size_t n = 0;
        for (auto& l : w.log().lines()) n += l.text.find(fragment) != std::string::npos ? 1 : 0;
        return n;
    }

    test::TestWorld w;
    test::LoopbackServer server;
    std::shared_ptr<RecordingBridge> bridge;
};

}  // namespace pubtest
