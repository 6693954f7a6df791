/*
 * Answers HTTP requests on a background thread, one connection at a time, following the reply last
 * set. The constructor binds and listens before it starts the thread, so clients can connect at
 * once. The mutex guards the reply and the last path, which the test and the thread share; the
 * stop flag and request count are atomics. The destructor raises the flag and joins the thread
 * before closing the listening socket it polls.
 */
#include "support/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace test {

namespace {

int bindLoopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname then reads back.
    a.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    return fd;
}

void sendAll(int fd, const std::string& s) {
    size_t sent = 0;
    while (sent < s.size()) {
        // send may take only part of the data, so the loop carries on from there. MSG_NOSIGNAL
        // turns a closed connection into an error return instead of a SIGPIPE that would end the
        // test program.
        ssize_t n = ::send(fd, s.data() + sent, s.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

}  // namespace

int LoopbackServer::closedPort() {
    int port = 0;
    int fd = bindLoopback(port);  // bound, never listening: connections are refused
    if (fd >= 0) ::close(fd);
    return port;
}

LoopbackServer::LoopbackServer() {
    listen_ = bindLoopback(port_);
    if (listen_ >= 0) ::listen(listen_, 16);
    thread_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listen_ >= 0) ::close(listen_);
}

void LoopbackServer::setReply(Reply r) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(r);
}

std::string LoopbackServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string LoopbackServer::lastPath() const {
    std::lock_guard lock(mutex_);
    return lastPath_;
}

void LoopbackServer::serve() {
    while (!stop_ && listen_ >= 0) {
        pollfd p{listen_, POLLIN, 0};
        // The 20 ms limit brings the loop back to stop_ when no client comes, so the destructor's
        // join does not hang.
        if (::poll(&p, 1, 20) <= 0) continue;
        int c = ::accept(listen_, nullptr, nullptr);
        if (c < 0) continue;
        std::string req;
        char buf[2048];
        while (req.find("\r\n\r\n") == std::string::npos && req.size() < 65536) {
            pollfd q{c, POLLIN, 0};
            if (::poll(&q, 1, 1000) <= 0) break;
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            req.append(buf, static_cast<size_t>(n));
        }
        ++requests_;
        Reply r;
        {
            std::lock_guard lock(mutex_);
            r = reply_;
            // In "GET /getIp HTTP/1.1" the spaces sit at 3 and 10, so the path is the 6 characters
            // from 4.
            size_t sp = req.find(' '), sp2 = sp == std::string::npos ? sp : req.find(' ', sp + 1);
            lastPath_ = sp2 == std::string::npos ? "" : req.substr(sp + 1, sp2 - sp - 1);
        }
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<float>(r.delaySeconds);
        while (!stop_ && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!r.hangUp && !stop_) {
            std::string head = "HTTP/1.1 " + std::to_string(r.status) + " X\r\nContent-Type: application/json\r\n" +
                               "Content-Length: " + std::to_string(r.body.size()) + "\r\n" + r.extraHeaders +
                               "Connection: close\r\n\r\n";
            sendAll(c, head);
            sendAll(c, r.body);
        }
        ::close(c);
    }
}

}  // namespace test
