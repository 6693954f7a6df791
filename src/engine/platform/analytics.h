#pragma once
// The analytics client: event hits with a category, an action, a label and
// a whole-number value. By default each hit is appended as one JSON line to
// analytics.jsonl in the user's data folder (the settings store's folder);
// a sink set in its place (a service, a test) receives the hits instead.
// A hit that cannot be written costs one error line and is dropped.
#include <cstdint>
#include <functional>
#include <string>

namespace eng {

struct AnalyticsEvent {
    std::string category;
    std::string action;
    std::string label;
    int64_t value = 0;
    std::string level;  // the active scene's name when the sender asked for it, else ""
};

class Analytics {
public:
    using Sink = std::function<void(const AnalyticsEvent&)>;

    // The first call of a run sends the hit "start" (the session begins).
    static void startTracking();
    static bool isTracking();
    static void sendEvent(const std::string& category, const std::string& action, const std::string& label,
                          int64_t value, bool addLevelName = false);

    // Replaces the file sink; an empty sink restores it.
    static void setSink(Sink sink);
    // The file of the file sink; "" (the default) means analytics.jsonl in
    // the settings store's folder.
    static void setFile(const std::string& path);
    static std::string file();
    // One event as the JSON line the file sink writes (without the newline).
    static std::string toJsonLine(const AnalyticsEvent& e);
};

}  // namespace eng
