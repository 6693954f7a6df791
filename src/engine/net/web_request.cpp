#include "engine/net/web_request.h"

#include <curl/curl.h>

#include <cctype>
#include <mutex>
#include <vector>

#include "engine/core/runtime.h"

namespace eng {
namespace {

const std::string& emptyText() {
    static const std::string e;
    return e;
}

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    WebRequest* self;
    std::string* body;
    size_t limit;
    bool tooLarge = false;
    std::atomic<bool>* abort;
};

size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->body->size() + n > t->limit) {
        t->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    t->body->append(data, n);
    return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->abort->load() ? 1 : 0;
}

std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// Turns finished requests done at the start of a frame (see the header).
class WebRequestSettler : public Service {
public:
    explicit WebRequestSettler(Runtime& rt) : rt_(rt) {
        handler_ = rt_.addPhaseHandler(Phase::Input, [this] { settle(); }, -50);
    }
    ~WebRequestSettler() override { rt_.removePhaseHandler(handler_); }

    void add(const std::shared_ptr<WebRequest>& r) { pending_.push_back({r, rt_.frameCount()}); }

private:
    struct Pending {
        std::weak_ptr<WebRequest> request;
        uint64_t frame;  // the frame it was started in
    };
    void settle() {
        bool wait = !rt_.usesWallClock();
        std::erase_if(pending_, [&](Pending& p) {
            auto r = p.request.lock();
            if (!r) return true;
            if (p.frame >= rt_.frameCount()) return false;  // started in this frame
            if (wait) r->wait();
            if (!r->finished()) return false;
            r->settled_ = true;
            return true;
        });
    }
    Runtime& rt_;
    int handler_ = 0;
    std::vector<Pending> pending_;
};

const char* webResultName(WebResult r) {
    switch (r) {
        case WebResult::InProgress: return "InProgress";
        case WebResult::Success: return "Success";
        case WebResult::NetworkError: return "NetworkError";
        case WebResult::HttpError: return "HttpError";
    }
    return "?";
}

bool WebRequest::isLoopbackHost(const std::string& hostIn) {
    std::string host = lower(hostIn);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (host == "localhost" || host == "::1") return true;
    // 127.x.y.z written as four decimal parts.
    int parts = 0, value = -1;
    bool first127 = false;
    for (size_t i = 0; i <= host.size(); ++i) {
        if (i == host.size() || host[i] == '.') {
            if (value < 0 || value > 255) return false;
            if (parts == 0) first127 = value == 127;
            ++parts;
            value = -1;
        } else if (std::isdigit(static_cast<unsigned char>(host[i]))) {
            value = (value < 0 ? 0 : value * 10) + (host[i] - '0');
            if (value > 255) return false;
        } else {
            return false;
        }
    }
    return parts == 4 && first127;
}

bool WebRequest::urlAllowed(const std::string& url, std::string& why) {
    initCurlOnce();
    CURLU* u = curl_url();
    if (!u) return why = "out of memory", false;
    bool ok = false;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        why = "not a URL";
    } else {
        char* scheme = nullptr;
        char* host = nullptr;
        curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
        curl_url_get(u, CURLUPART_HOST, &host, 0);
        std::string s = scheme ? lower(scheme) : "", h = host ? host : "";
        if (s == "https") ok = !h.empty();
        else if (s == "http") ok = isLoopbackHost(h);
        if (!ok)
            why = s == "http" ? "plain http is allowed only for a loopback host, not \"" + h + "\""
                              : (s == "https" ? "no host" : "only https (or http on loopback) may be requested");
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(u);
    return ok;
}

std::shared_ptr<WebRequest> WebRequest::get(const std::string& url, float timeoutSeconds, size_t maxReplyBytes) {
    initCurlOnce();
    std::shared_ptr<WebRequest> r(new WebRequest());
    r->url_ = url;
    std::string why;
    if (!urlAllowed(url, why)) {
        r->finish(WebResult::NetworkError, "refused URL: " + why);
        return r;
    }
    if (!(timeoutSeconds > 0)) timeoutSeconds = 0.001f;
    if (timeoutSeconds > 600) timeoutSeconds = 600;
    // The worker uses only the object, which outlives it (the destructor joins).
    WebRequest* raw = r.get();
    r->worker_ = std::thread([raw, timeoutSeconds, maxReplyBytes] { raw->run(timeoutSeconds, maxReplyBytes); });
    if (Runtime* rt = Runtime::current()) {
        r->managed_ = true;
        rt->service<WebRequestSettler>().add(r);
    }
    return r;
}

void WebRequest::wait() {
    if (worker_.joinable()) worker_.join();
}

WebRequest::~WebRequest() {
    abort_.store(true);
    if (worker_.joinable()) worker_.join();
}

const std::string& WebRequest::text() const { return isDone() ? text_ : emptyText(); }
const std::string& WebRequest::error() const { return isDone() ? error_ : emptyText(); }

void WebRequest::finish(WebResult r, std::string err) {
    result_ = r;
    error_ = std::move(err);
    done_.store(true, std::memory_order_release);
}

void WebRequest::run(float timeoutSeconds, size_t maxReplyBytes) {
    CURL* c = curl_easy_init();
    if (!c) return finish(WebResult::NetworkError, "cannot start a transfer");
    std::string body;
    Transfer t{this, &body, maxReplyBytes, false, &abort_};
    bool https = lower(url_.substr(0, 6)) == "https:";
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(c, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSeconds * 1000));
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, https ? "https" : "http");
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (https) {
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, 3L);
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    } else {
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    }
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxReplyBytes));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    CURLcode rc = curl_easy_perform(c);
    long code = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
    curl_easy_cleanup(c);
    code_ = code;
    if (rc == CURLE_OK) {
        text_ = std::move(body);
        if (code >= 400) return finish(WebResult::HttpError, "HTTP " + std::to_string(code));
        return finish(WebResult::Success, "");
    }
    std::string why = errbuf[0] ? errbuf : curl_easy_strerror(rc);
    if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
        why = "reply larger than " + std::to_string(maxReplyBytes) + " bytes";
    else if (rc == CURLE_ABORTED_BY_CALLBACK)
        why = "aborted";
    timedOut_ = rc == CURLE_OPERATION_TIMEDOUT;
    finish(WebResult::NetworkError, why);
}

}  // namespace eng
