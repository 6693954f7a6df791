#pragma once
// A tiny HTTP server on 127.0.0.1 for tests: answers every request with the
// reply it is given (status, body, an optional delay), or closes without one.
#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <thread>

namespace test {

class LoopbackServer {
public:
    struct Reply {
        // Made from the leading fields, the rest left at their defaults.
        Reply(int status = 200, std::string body = {}, float delaySeconds = 0, bool hangUp = false,
              std::string extraHeaders = {})
            : status(status), body(std::move(body)), delaySeconds(delaySeconds), hangUp(hangUp),
              extraHeaders(std::move(extraHeaders)) {}
        int status;
        std::string body;
        float delaySeconds;        // waits before answering
        bool hangUp;               // closes the connection without answering
        std::string extraHeaders;  // "Name: value\r\n" lines
    };

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    void setReply(Reply r);
    int port() const { return port_; }
    std::string url(const std::string& path = "/getIp") const;
    int requests() const { return requests_.load(); }
    std::string lastPath() const;

    // A loopback port on which nothing listens (connections are refused).
    static int closedPort();

private:
    void serve();
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    mutable std::mutex mutex_;
    Reply reply_;
    std::string lastPath_;
    std::thread thread_;
};

}  // namespace test
