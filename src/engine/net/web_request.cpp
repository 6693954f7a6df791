/*
 * Fetches URLs with HTTP GET, each on its own worker thread, and hands the outcome to the frame
 * loop. WebRequest::get checks the URL, starts the thread and registers the request with a service
 * of the current runtime. The worker fills in the result and sets done_ last; the service marks
 * the request settled in the input phase of a later frame. libcurl is reached through one shared
 * table of function pointers, which must be ready before a transfer starts. Destroying a request
 * aborts its transfer and joins the thread.
 */
#include "engine/net/web_request.h"

#include <curl/curl.h>

#include <dlfcn.h>

#include <cctype>
#include <type_traits>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace eng {
namespace {

// Lets text() and error() return a reference while the request is not done.
const std::string& emptyText() {
    static const std::string e;
    return e;
}

// libcurl is loaded the first time a URL is checked or fetched, not linked:
// a run makes one look-up at most, and the library with the twenty-odd it
// brings (TLS, Kerberos, LDAP, SSH, ...) cost every start 5 MB and 7 ms of
// linking, also the runs that never ask for a URL.
struct Curl {
    // Set only once all pointers below are bound and global_init has run; urlAllowed tests it
    // before using them.
    bool ready = false;
    // decltype takes the signatures from the curl header without evaluating the names, so no
    // link-time reference arises.
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_url) url = nullptr;
    decltype(&curl_url_set) url_set = nullptr;
    decltype(&curl_url_get) url_get = nullptr;
    decltype(&curl_url_cleanup) url_cleanup = nullptr;
    decltype(&curl_free) free = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_perform) easy_perform = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
};

// Loaded once for the process (thread-safe); not ready, with one log line,
// when the library or one of its functions is missing.
const Curl& curl() {
    static const Curl api = [] {
        Curl c;
        void* lib = nullptr;
        for (const char* name : {"libcurl.so.4", "libcurl.so"})
            if ((lib = dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
        if (!lib) {
            const char* why = dlerror();
            Log::error(std::string("web: cannot load libcurl (") + (why ? why : "not found") + "); no web requests");
            return c;
        }
        bool all = true;
        // Casts each symbol to the type of its target pointer. A missing one clears all, so a
        // single check after the last bind is enough.
        auto bind = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            all = all && fn;
        };
        bind(c.global_init, "curl_global_init");
        bind(c.url, "curl_url");
        bind(c.url_set, "curl_url_set");
        bind(c.url_get, "curl_url_get");
        bind(c.url_cleanup, "curl_url_cleanup");
        bind(c.free, "curl_free");
        bind(c.easy_init, "curl_easy_init");
        bind(c.easy_setopt, "curl_easy_setopt");
        bind(c.easy_perform, "curl_easy_perform");
        bind(c.easy_getinfo, "curl_easy_getinfo");
        bind(c.easy_cleanup, "curl_easy_cleanup");
        bind(c.easy_strerror, "curl_easy_strerror");
        if (!all) {
            Log::error("web: the libcurl found lacks functions the game uses; no web requests");
            return c;
        }
        // Kept loaded for the rest of the process: it registers handlers at exit.
        c.global_init(CURL_GLOBAL_DEFAULT);
        c.ready = true;
        return c;
    }();
    return api;
}

// Callback state for one transfer. It can live on the stack of run() because easy_perform blocks
// and calls the callbacks before it returns.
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
    // Tested before appending, so the body never exceeds the limit: with a limit of 100 and 90
    // bytes held, a chunk of 20 is refused. This also covers replies that do not announce their
    // size.
    if (t->body->size() + n > t->limit) {
        t->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    t->body->append(data, n);
    return n;
}

// A non-zero return makes curl stop with CURLE_ABORTED_BY_CALLBACK, which is how the destructor
// ends a running transfer early.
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
    // The handler captures this, so it has to be removed before the service is gone.
    ~WebRequestSettler() override { rt_.removePhaseHandler(handler_); }

    void add(const std::shared_ptr<WebRequest>& r) { pending_.push_back({r, rt_.frameCount()}); }

private:
    struct Pending {
        // Weak, so the list does not keep a dropped request alive; settle() discards its entry.
        std::weak_ptr<WebRequest> request;
        uint64_t frame;  // the frame it was started in
    };
    // A request started in frame 10 is left alone while the count is 10. From 11 on it is polled
    // once per frame, or, without a wall clock, joined at once so that the frame it settles in
    // does not depend on network speed.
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

// Judges the text alone, without a name lookup. "127.1" has two parts and is refused.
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
            // Testing after each digit also keeps a long run of digits from overflowing value.
            if (value > 255) return false;
        } else {
            return false;
        }
    }
    return parts == 4 && first127;
}

bool WebRequest::urlAllowed(const std::string& url, std::string& why) {
    const Curl& c = curl();
    if (!c.ready) return why = "no libcurl to read it with", false;
    CURLU* u = c.url();
    if (!u) return why = "out of memory", false;
    bool ok = false;
    // With flags 0 curl does not guess a scheme, so text without one fails here.
    if (c.url_set(u, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        why = "not a URL";
    } else {
        char* scheme = nullptr;
        char* host = nullptr;
        c.url_get(u, CURLUPART_SCHEME, &scheme, 0);
        c.url_get(u, CURLUPART_HOST, &host, 0);
        // A part that curl cannot supply leaves its pointer null. Both strings are copied before
        // curl's own are freed.
        std::string s = scheme ? lower(scheme) : "", h = host ? host : "";
        if (s == "https") ok = !h.empty();
        else if (s == "http") ok = isLoopbackHost(h);
        if (!ok)
            why = s == "http" ? "plain http is allowed only for a loopback host, not \"" + h + "\""
                              : (s == "https" ? "no host" : "only https (or http on loopback) may be requested");
        c.free(scheme);
        c.free(host);
    }
    c.url_cleanup(u);
    return ok;
}

// Does not return null for a refused URL: the caller gets a request already finished with
// NetworkError, without a thread or registration.
std::shared_ptr<WebRequest> WebRequest::get(const std::string& url, float timeoutSeconds, size_t maxReplyBytes) {
    std::shared_ptr<WebRequest> r(new WebRequest());
    r->url_ = url;
    std::string why;
    if (!urlAllowed(url, why)) {
        r->finish(WebResult::NetworkError, "refused URL: " + why);
        return r;
    }
    // The negated test also catches NaN, which a plain <= 0 would let through.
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
    // Must come before the join, or the destructor would sit out the rest of the transfer.
    abort_.store(true);
    if (worker_.joinable()) worker_.join();
}

const std::string& WebRequest::text() const { return isDone() ? text_ : emptyText(); }
const std::string& WebRequest::error() const { return isDone() ? error_ : emptyText(); }

void WebRequest::finish(WebResult r, std::string err) {
    result_ = r;
    error_ = std::move(err);
    // Stored last with release order: a thread that reads it as set with acquire order also sees
    // the result fields written before. Fields written after this call would lack that guarantee.
    done_.store(true, std::memory_order_release);
}

// Runs on the worker thread. Each way out goes through finish(), since otherwise the request would
// never count as finished.
void WebRequest::run(float timeoutSeconds, size_t maxReplyBytes) {
    const Curl& api = curl();  // ready: the URL was checked with it
    CURL* c = api.easy_init();
    if (!c) return finish(WebResult::NetworkError, "cannot start a transfer");
    std::string body;
    Transfer t{this, &body, maxReplyBytes, false, &abort_};
    bool https = lower(url_.substr(0, 6)) == "https:";
    char errbuf[CURL_ERROR_SIZE] = {0};
    api.easy_setopt(c, CURLOPT_URL, url_.c_str());
    api.easy_setopt(c, CURLOPT_HTTPGET, 1L);
    // Keeps curl from using signals for timeouts, which is unsuitable in a multi-threaded process.
    api.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    api.easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSeconds * 1000));
    api.easy_setopt(c, CURLOPT_PROTOCOLS_STR, https ? "https" : "http");
    api.easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    api.easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // Redirects may only lead to https, three at most. Plain http follows none, because a redirect
    // target would not pass through isLoopbackHost.
    if (https) {
        api.easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        api.easy_setopt(c, CURLOPT_MAXREDIRS, 3L);
        api.easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    } else {
        api.easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    }
    // Refuses a reply whose announced size is too large before its body arrives; onData enforces
    // the limit otherwise.
    api.easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxReplyBytes));
    api.easy_setopt(c, CURLOPT_WRITEFUNCTION, onData);
    api.easy_setopt(c, CURLOPT_WRITEDATA, &t);
    api.easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    api.easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    // Progress calls are off by default; without this line abort_ would have no effect.
    api.easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    api.easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    CURLcode rc = api.easy_perform(c);
    long code = 0;
    api.easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
    api.easy_cleanup(c);
    code_ = code;
    if (rc == CURLE_OK) {
        // For curl an HTTP error status is still a completed transfer, so a 404 gives HttpError
        // with the server's page kept in text_.
        text_ = std::move(body);
        if (code >= 400) return finish(WebResult::HttpError, "HTTP " + std::to_string(code));
        return finish(WebResult::Success, "");
    }
    // errbuf starts zeroed, so an empty first byte means curl left no detail. The size and abort
    // cases then replace curl's general wording.
    std::string why = errbuf[0] ? errbuf : api.easy_strerror(rc);
    if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
        why = "reply larger than " + std::to_string(maxReplyBytes) + " bytes";
    else if (rc == CURLE_ABORTED_BY_CALLBACK)
        why = "aborted";
    // Set before finish(), which publishes it along with the other fields.
    timedOut_ = rc == CURLE_OPERATION_TIMEDOUT;
    finish(WebResult::NetworkError, why);
}

}  // namespace eng
