/*
 * Sends event hits to a callback, or appends them as JSON lines to a file when none is set.
 * sendEvent builds the event, adds the active scene's name on request and hands it to the sink or
 * to appendLine, which asks file() for the path and toJsonLine for the text. Tracking flag, sink
 * and file override share one State, which the runtime's reset hook puts back to its defaults.
 */
#include "engine/platform/analytics.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/data/settings_store.h"

namespace eng {

namespace {
struct State {
    bool tracking = false;
    Analytics::Sink sink;
    std::string file;
};

State& state() {
    static State s;
    return s;
}

[[maybe_unused]] const bool g_reset = [] {
    Runtime::addResetHook([] { state() = State{}; });
    return true;
}();

std::filesystem::path dataFolder() {
    namespace fs = std::filesystem;
    // The settings file's folder wins, then XDG_DATA_HOME, then HOME; an empty variable counts as
    // unset.
    const std::string& settings = SettingsStore::file();
    if (!settings.empty()) return fs::path(settings).parent_path();
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return fs::path(xdg) / "brawler";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local" / "share" / "brawler";
    return fs::temp_directory_path() / "brawler";
}

void appendLine(const AnalyticsEvent& e) {
    namespace fs = std::filesystem;
    const fs::path path = Analytics::file();
    std::error_code ec;
    // A failure here is not reported by itself: ec only adds its reason when the stream below
    // fails too.
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (out) out << Analytics::toJsonLine(e) << '\n';
    if (!out) {
        Log::error("Analytics: cannot write the event \"" + e.category + "/" + e.action + "\" to " + path.string() +
                   (ec ? ": " + ec.message() : ""));
    }
}
}  // namespace

void Analytics::startTracking() {
    if (state().tracking) return;
    // Set before sending, so a sink that calls startTracking again returns at once instead of
    // recursing.
    state().tracking = true;
    sendEvent("start", "", "", 0);
}
bool Analytics::isTracking() { return state().tracking; }

void Analytics::sendEvent(const std::string& category, const std::string& action, const std::string& label,
                          int64_t value, bool addLevelName) {
    AnalyticsEvent e{category, action, label, value, ""};
    if (addLevelName)
        if (Runtime* rt = Runtime::current()) e.level = rt->activeSceneName();
    if (state().sink)
        state().sink(e);
    else
        appendLine(e);
}

void Analytics::setSink(Sink sink) { state().sink = std::move(sink); }
void Analytics::setFile(const std::string& path) { state().file = path; }

std::string Analytics::file() {
    if (!state().file.empty()) return state().file;
    return (dataFolder() / "analytics.jsonl").string();
}

std::string Analytics::toJsonLine(const AnalyticsEvent& e) {
    nlohmann::json j{{"category", e.category}, {"action", e.action}, {"label", e.label}, {"value", e.value}};
    if (!e.level.empty()) j["level"] = e.level;
    // Indent -1 keeps the event on one line; the replace handler turns invalid UTF-8 into U+FFFD,
    // where the default handler would throw.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace eng
