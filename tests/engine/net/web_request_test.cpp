// Web requests against servers on loopback started by the tests.
#include <gtest/gtest.h>
#include <link.h>

#include <cstring>

#include "engine/net/web_request.h"
#include "support/loopback_server.h"
#include "support/test_world.h"

using eng::WebRequest;
using eng::WebResult;

namespace {

struct Case {
    const char* name;
    // What the loopback server is told to answer; the row with refusedPort set never reaches that
    // server.
    test::LoopbackServer::Reply reply;
    bool refusedPort;
    float timeout;
    WebResult result;
    long code;
    std::string text;        // expected reply text ("" when none)
    std::string errorPart;   // part of the error ("" when none)
    bool timedOut;
};

class Requests : public ::testing::TestWithParam<Case> {};

std::string huge(size_t n) { return std::string(n, 'x'); }

// A reply with an HTTP error status keeps its text, while a NetworkError leaves the text empty.
// The code stays 200 when the status had arrived before the failure, as with the replies over the
// cap, and is 0 when none came. The cap is 65536 bytes inclusive: 64 * 1024 passes and one byte
// more fails. TimeOut sets a reply 1.5 seconds late against a limit of 0.3. "onnect" matches the
// word with either a capital or a small c.
const Case kCases[] = {
    {"GoodReply", {200, R"({"code":"0","data":{"city":"上海市"}})"}, false, 2, WebResult::Success, 200,
     R"({"code":"0","data":{"city":"上海市"}})", "", false},
    {"HttpError", {503, "busy"}, false, 2, WebResult::HttpError, 503, "busy", "HTTP 503", false},
    {"NotFound", {404, ""}, false, 2, WebResult::HttpError, 404, "", "HTTP 404", false},
    {"NotJsonStillArrives", {200, "<html>hello</html>"}, false, 2, WebResult::Success, 200, "<html>hello</html>", "",
     false},
    {"TimeOut", {200, "late", 1.5f}, false, 0.3f, WebResult::NetworkError, 0, "", "", true},
    {"HugeReply", {200, huge(1 << 20)}, false, 2, WebResult::NetworkError, 200, "", "larger than 65536", false},
    {"JustOverTheCap", {200, huge(64 * 1024 + 1)}, false, 2, WebResult::NetworkError, 200, "", "larger than", false},
    {"ExactlyTheCap", {200, huge(64 * 1024)}, false, 2, WebResult::Success, 200, huge(64 * 1024), "", false},
    {"HangUpWithoutReply", {200, "", 0, true}, false, 2, WebResult::NetworkError, 0, "", "", false},
    {"ConnectionRefused", {}, true, 2, WebResult::NetworkError, 0, "", "onnect", false},
};

TEST_P(Requests, AnswerArrivesOnTheMainThreadAtAFrameStart) {
    const Case& c = GetParam();
    test::TestWorld w;
    test::LoopbackServer server;
    server.setReply(c.reply);
    std::string url = c.refusedPort ? "http://127.0.0.1:" + std::to_string(test::LoopbackServer::closedPort()) + "/getIp"
                                    : server.url();
    auto r = WebRequest::get(url, c.timeout);
    // Holds even if the loopback server has answered already, because the state changes only at a
    // frame start.
    EXPECT_FALSE(r->isDone()) << "never done within the frame it started in";
    w.step();  // the next frame start waits for the answer (frame-time clocks)
    ASSERT_TRUE(r->isDone());
    EXPECT_EQ(r->result(), c.result) << eng::webResultName(r->result()) << " " << r->error();
    EXPECT_EQ(r->responseCode(), c.code);
    EXPECT_EQ(r->text(), c.text);
    // An empty errorPart is found at position 0 of any string, so rows without one leave the error
    // text open.
    EXPECT_NE(r->error().find(c.errorPart), std::string::npos) << r->error();
    EXPECT_EQ(r->timedOut(), c.timedOut);
    if (!c.refusedPort) {
        // Exactly one request, also after a timeout or a hang-up: a failed request is not
        // repeated.
        EXPECT_EQ(server.requests(), 1);
        EXPECT_EQ(server.lastPath(), "/getIp");
    }
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Loopback, Requests, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WebRequestRules, OnlyHttpsOrPlainHttpOnLoopbackMayBeRequested) {
    struct Rule {
        const char* url;
        bool allowed;
    };
    const Rule rules[] = {
        {"https://lookup.example.com/getIp", true},
        {"http://127.0.0.1:8080/getIp", true},
        {"http://127.1.2.3/getIp", true},
        {"http://localhost/getIp", true},
        {"http://LOCALHOST:1/getIp", true},
        {"http://[::1]:8080/getIp", true},
        {"http://lookup.example.com/getIp", false},
        {"http://127.0.0.1.example.com/getIp", false},
        {"http://128.0.0.1/getIp", false},
        {"http://10.0.0.1/getIp", false},
        {"ftp://127.0.0.1/getIp", false},
        {"file:///etc/passwd", false},
        {"gopher://127.0.0.1/", false},
        {"not a url", false},
        {"", false},
    };
    for (const auto& r : rules) {
        std::string why;
        EXPECT_EQ(WebRequest::urlAllowed(r.url, why), r.allowed) << r.url << ": " << why;
        if (!r.allowed) {
            EXPECT_FALSE(why.empty()) << r.url;
        }
    }
}

TEST(WebRequestRules, ARefusedUrlFailsAtOnceWithoutTraffic) {
    test::TestWorld w;
    auto r = WebRequest::get("http://lookup.example.com/getIp", 2);
    // No step comes before this: unlike an accepted request, a refused one is done as soon as get
    // returns.
    ASSERT_TRUE(r->isDone());
    EXPECT_EQ(r->result(), WebResult::NetworkError);
    EXPECT_NE(r->error().find("loopback"), std::string::npos) << r->error();
}

TEST(WebRequestRules, PlainHttpOnLoopbackFollowsNoRedirect) {
    test::TestWorld w;
    test::LoopbackServer target, server;
    // The target would answer 200, so following the redirect would show both in the response code
    // and in the target's request count.
    target.setReply({200, "moved here"});
    test::LoopbackServer::Reply moved{302, ""};
    // The extra header brings its own line ending.
    moved.extraHeaders = "Location: " + target.url("/elsewhere") + "\r\n";
    server.setReply(moved);
    auto r = WebRequest::get(server.url(), 2);
    w.step();
    ASSERT_TRUE(r->isDone());
    EXPECT_EQ(r->responseCode(), 302);
    EXPECT_EQ(target.requests(), 0) << "the redirect was followed";
}

TEST(WebRequestRules, DroppingARunningRequestEndsItPromptly) {
    test::TestWorld w;
    test::LoopbackServer server;
    // The reply is 5 seconds late and the request may take 10, so finishing in under 3 shows that
    // dropping the handle ended the wait, not the reply or the timeout.
    server.setReply({200, "late", 5});
    auto start = std::chrono::steady_clock::now();
    {
        // The only handle goes out of scope at the closing brace, and the clock is read after
        // that, so the time includes the request's destruction.
        auto r = WebRequest::get(server.url(), 10);
    }
    EXPECT_LT(std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count(), 3.f);
}

}  // namespace

namespace {
bool curlMapped() {
    bool found = false;
    // Visits each object loaded into the process. The callback is a plain function pointer and
    // cannot capture, so the result travels through the void pointer; returning 0 continues the
    // walk.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "libcurl")) *static_cast<bool*>(out) = true;
            return 0;
        },
        &found);
    return found;
}
}  // namespace

// The library is not linked: a run that asks for no URL never maps it.
TEST(WebRequestLibrary, IsLoadedByTheFirstUrlCheck) {
    // A library mapped earlier would make the check after urlAllowed pass without showing what
    // loaded it.
    if (curlMapped()) GTEST_SKIP() << "an earlier test in this process loaded it (run the cases one per process, as ctest does)";
    std::string why;
    // Only the URL is checked and no request is started, so the reserved .invalid name is never
    // looked up by a transfer.
    EXPECT_TRUE(WebRequest::urlAllowed("https://example.invalid/getIp", why)) << why;
    EXPECT_TRUE(curlMapped());
    EXPECT_FALSE(WebRequest::urlAllowed("http://example.invalid/getIp", why)) << "still checked the same way once loaded";
}
