/*
 * Sends each log line to the console and then to the registered sinks, in the order they were
 * added. All calls share one state guarded by a mutex, which is held only while that state is read
 * or changed. LogCapture is a sink of this kind that stores lines from its constructor to its
 * destructor.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace eng {
namespace {
struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int next = 1;
    bool console = true;
};
LogState& state() {
    static LogState s;
    return s;
}
} // namespace

void Log::info(const std::string& text) { write(LogLevel::Plain, text); }
void Log::error(const std::string& text) { write(LogLevel::Error, text); }

void Log::write(LogLevel level, const std::string& text) {
    auto& s = state();
    std::vector<Sink> sinks;
    bool console;
    {
        std::lock_guard lock(s.mutex);
        console = s.console;
        // The sinks are copied so they can run after the lock is released. The mutex is not
        // recursive, so a sink that logs or adds or removes sinks would otherwise lock it twice.
        for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
    }
    LogLine line{level, text};
    if (console) {
        if (level == LogLevel::Error)
            std::fprintf(stderr, "error: %s\n", text.c_str());
        else
            std::fprintf(stdout, "%s\n", text.c_str());
    }
    for (auto& sink : sinks) sink(line);
}

int Log::addSink(Sink sink) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    int id = s.next++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::removeSink(int id) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](auto& p) { return p.first == id; });
}

void Log::setConsole(bool on) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.console = on;
}

LogCapture::LogCapture() {
    // The sink holds this object's address, which is why the class cannot be copied and its
    // destructor removes the sink.
    sink_ = Log::addSink([this](const LogLine& l) { lines_.push_back(l); });
}
LogCapture::~LogCapture() { Log::removeSink(sink_); }

std::vector<std::string> LogCapture::errors() const {
    std::vector<std::string> out;
    for (auto& l : lines_)
        if (l.level == LogLevel::Error) out.push_back(l.text);
    return out;
}

bool LogCapture::contains(const std::string& fragment) const {
    // Looks at plain and error lines alike; an empty fragment matches as soon as one line is
    // stored.
    for (auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

bool LogCapture::hasErrors() const {
    for (auto& l : lines_)
        if (l.level == LogLevel::Error) return true;
    return false;
}

} // namespace eng
