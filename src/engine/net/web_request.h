#pragma once
// An HTTP(S) GET on a worker thread. The main thread polls isDone() (a timed
// routine keeps the request and waits with `co_await WaitUntil(...)` on it) and
// then reads the answer; nothing of the answer is touched by the worker after
// isDone() turns true.
//
// A request started while a runtime runs turns done only at the start of a
// frame (its input phase), so routines resume at a frame boundary. A runtime
// on frame-time clocks (headless runs, tests) waits there for the answer of
// every request started in an earlier frame, so the same run sees its answers
// at the same frames every time; a runtime on the wall clock only looks.
//
// Safety rules that hold for every request:
// - certificates and host names are always verified for HTTPS;
// - plain http is allowed only for a loopback host (127.0.0.0/8, ::1,
//   localhost), and such a request follows no redirect;
// - an HTTPS request follows redirects only to HTTPS, at most 3;
// - a reply larger than maxReplyBytes fails instead of growing without end;
// - the whole request ends at its time-out.
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>

namespace eng {

enum class WebResult {
    InProgress,
    Success,
    NetworkError,  // no connection, time-out, TLS, reply too large, refused URL
    HttpError      // the server answered with a status of 400 or above
};

class WebRequest {
public:
    static constexpr size_t DefaultMaxReplyBytes = 64 * 1024;

    // Starts a GET. A URL the rules refuse gives a request that is already
    // done with a NetworkError.
    static std::shared_ptr<WebRequest> get(const std::string& url, float timeoutSeconds,
                                           size_t maxReplyBytes = DefaultMaxReplyBytes);

    // Whether `url` may be requested at all; false with the reason.
    static bool urlAllowed(const std::string& url, std::string& why);
    static bool isLoopbackHost(const std::string& host);

    ~WebRequest();  // aborts a running request and waits for its worker
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    bool isDone() const { return settled_ || (!managed_ && finished()); }
    // Valid once done.
    WebResult result() const { return isDone() ? result_ : WebResult::InProgress; }
    long responseCode() const { return isDone() ? code_ : 0; }
    const std::string& text() const;
    const std::string& error() const;
    bool timedOut() const { return isDone() && timedOut_; }
    const std::string& url() const { return url_; }

    // Ends a running request (as a NetworkError "aborted").
    void abort() { abort_.store(true); }

    // Blocks until the worker has finished (at most the time-out).
    void wait();

private:
    friend class WebRequestSettler;
    WebRequest() = default;
    bool finished() const { return done_.load(std::memory_order_acquire); }
    void run(float timeoutSeconds, size_t maxReplyBytes);
    void finish(WebResult r, std::string err);

    std::string url_;
    std::thread worker_;
    std::atomic<bool> done_{false};
    std::atomic<bool> abort_{false};
    bool managed_ = false;  // settled by a runtime at frame starts
    bool settled_ = false;
    WebResult result_ = WebResult::InProgress;
    long code_ = 0;
    bool timedOut_ = false;
    std::string text_, error_;
};

const char* webResultName(WebResult r);

}  // namespace eng
