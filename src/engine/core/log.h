#pragma once
// Two-level log (plain and error) with pluggable sinks and a capture for tests.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

enum class LogLevel { Plain, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    static void info(const std::string& text);
    static void error(const std::string& text);
    static void write(LogLevel level, const std::string& text);

    // Returns an id for removeSink. The default console sink can be switched off.
    static int addSink(Sink sink);
    static void removeSink(int id);
    static void setConsole(bool on);
};

// Collects every line written while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    std::vector<std::string> errors() const;
    bool contains(const std::string& fragment) const;
    bool hasErrors() const;
    void clear() { lines_.clear(); }

private:
    int sink_;
    std::vector<LogLine> lines_;
};

} // namespace eng
