/*
 * Tells the local date and time from the device, or from a chosen start that runs on with the
 * runtime's real time. startAt stores the start as calendar seconds together with an anchor
 * reading of the runtime; now() adds the whole seconds passed since that anchor and turns the sum
 * back into fields. toSeconds and fromSeconds do the calendar work for both and for parse, without
 * time zones or daylight saving. The runtime's reset hook drops a chosen start.
 */
#include "engine/platform/clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "engine/core/runtime.h"

namespace eng {
namespace {

struct ClockState {
    bool set = false;
    int64_t startSeconds = 0;
    double anchor = 0;  // the runtime's real time when the start was set
};

ClockState& state() {
    static ClockState s;
    return s;
}

[[maybe_unused]] const bool g_reset = (Runtime::addResetHook([] { state() = ClockState{}; }), true);

// Without a runtime the reading is 0, so a chosen start then stands still.
double realTimeNow() {
    Runtime* rt = Runtime::current();
    return rt ? static_cast<double>(rt->realtimeSinceStartup()) : 0.0;
}

// Takes exactly n decimal digits from position at, with no sign or space allowed; out is written
// only on success.
bool readDigits(const std::string& s, size_t at, size_t n, int& out) {
    if (at + n > s.size()) return false;
    int v = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    out = v;
    return true;
}

}  // namespace

int64_t Clock::toSeconds(const LocalTime& t) {
    using namespace std::chrono;
    // Counts whole days from 1970-01-01, then adds the time of day: 1970-01-02 01:00 gives 86400 +
    // 3600 = 90000. The weekday is not read.
    sys_days d{year{t.year} / month{static_cast<unsigned>(t.month)} / day{static_cast<unsigned>(t.day)}};
    return static_cast<int64_t>(d.time_since_epoch().count()) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

LocalTime Clock::fromSeconds(int64_t seconds) {
    using namespace std::chrono;
    // Rounds down for negative input too, which keeps rest in 0..86399: -1 gives day -1 and rest
    // 86399, that is 1969-12-31 23:59:59.
    int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    int64_t rest = seconds - days * 86400;
    sys_days d{std::chrono::days{days}};
    year_month_day ymd{d};
    LocalTime t;
    t.year = static_cast<int>(ymd.year());
    t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    t.weekday = static_cast<int>(weekday{d}.c_encoding());
    return t;
}

bool Clock::parse(const std::string& text, LocalTime& out, std::string& err) {
    LocalTime t;
    // The size is tested first, which keeps the fixed indexes inside the text.
    bool shape = (text.size() == 16 || text.size() == 19) && text[4] == '-' && text[7] == '-' && text[10] == 'T' &&
                 text[13] == ':' && (text.size() == 16 || text[16] == ':');
    if (!shape || !readDigits(text, 0, 4, t.year) || !readDigits(text, 5, 2, t.month) ||
        !readDigits(text, 8, 2, t.day) || !readDigits(text, 11, 2, t.hour) || !readDigits(text, 14, 2, t.minute) ||
        (text.size() == 19 && !readDigits(text, 17, 2, t.second))) {
        err = "expected YYYY-MM-DDTHH:MM, got \"" + text + "\"";
        return false;
    }
    using namespace std::chrono;
    year_month_day ymd{year{t.year}, month{static_cast<unsigned>(t.month)}, day{static_cast<unsigned>(t.day)}};
    if (!ymd.ok()) {
        err = "no such date: \"" + text + "\"";
        return false;
    }
    if (t.hour > 23 || t.minute > 59 || t.second > 59) {
        err = "no such time of day: \"" + text + "\"";
        return false;
    }
    // The round trip leaves date and time as they are and fills in the weekday; on the failures
    // above out stays untouched.
    out = fromSeconds(toSeconds(t));
    return true;
}

void Clock::startAt(const LocalTime& start) {
    auto& s = state();
    s.set = true;
    s.startSeconds = toSeconds(start);
    s.anchor = realTimeNow();
}

void Clock::useDevice() { state() = ClockState{}; }

bool Clock::isSet() { return state().set; }

LocalTime Clock::now() {
    auto& s = state();
    if (s.set) {
        double passed = realTimeNow() - s.anchor;
        // Written as a negation so that NaN counts as zero, just like a negative difference.
        if (!(passed > 0)) passed = 0;
        return fromSeconds(s.startSeconds + static_cast<int64_t>(std::floor(passed)));
    }
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    LocalTime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    // tm_sec may read 60 in a leap second; LocalTime stays within 0..59, the range parse accepts.
    t.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;
    t.weekday = tm.tm_wday;
    return t;
}

}  // namespace eng
