#pragma once
// The device's local date and time. A run may be started at a chosen local
// time (tests, `--clock`); the clock then runs on with the runtime's real time.
#include <cstdint>
#include <string>

namespace eng {

struct LocalTime {
    int year = 1970, month = 1, day = 1;  // month 1..12, day 1..31
    int hour = 0, minute = 0, second = 0;
    int weekday = 4;  // 0 Sunday .. 6 Saturday (1970-01-01 was a Thursday)

    bool operator==(const LocalTime&) const = default;
};

class Clock {
public:
    // The local date and time now.
    static LocalTime now();
    // From here on now() reads `start` plus the real time that has passed
    // since this call.
    static void startAt(const LocalTime& start);
    // Back to the device's own clock (each new runtime does this).
    static void useDevice();
    static bool isSet();

    // "YYYY-MM-DDTHH:MM" (or with ":SS"); false with a reason for anything
    // else, including dates that do not exist. Fills the weekday.
    static bool parse(const std::string& text, LocalTime& out, std::string& err);
    // Seconds since 1970-01-01 00:00 of the same (time-zone free) calendar.
    static int64_t toSeconds(const LocalTime& t);
    static LocalTime fromSeconds(int64_t seconds);
};

}  // namespace eng
