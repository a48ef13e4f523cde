#include "gui/app/station_clock.h"

#include <cstdio>

namespace kovarel {

namespace {
constexpr std::int64_t seconds_per_day = 86'400;

bool is_leap(std::int64_t year) {
    return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

int days_in_month(std::int64_t year, int month) {
    static constexpr int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap(year) ? 29 : lengths[month - 1];
}
} // namespace

CivilTime civil_time(std::int64_t seconds) {
    if (seconds < 0) seconds = 0;
    CivilTime t;
    std::int64_t days = seconds / seconds_per_day;
    const std::int64_t rest = seconds % seconds_per_day;
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest % 3600 / 60);
    t.second = static_cast<int>(rest % 60);
    while (days >= (is_leap(t.year) ? 366 : 365)) {
        days -= is_leap(t.year) ? 366 : 365;
        ++t.year;
    }
    while (days >= days_in_month(t.year, t.month)) {
        days -= days_in_month(t.year, t.month);
        ++t.month;
    }
    t.day = static_cast<int>(days) + 1;
    return t;
}

int last_sunday(std::int64_t year, int month) {
    const std::int64_t k = month == 3 ? 41 : 59;
    const std::int64_t y = year % 100;
    std::int64_t w = (y + year / 400 + 5 * (year / 100) + y / 4 + k) % 7;
    if (w == 0) w = 7;
    return static_cast<int>(32 - w);
}

bool french_summer_time(const CivilTime& utc) {
    switch (utc.month) {
    case 3: {
        const int sunday = last_sunday(utc.year, 3);
        return utc.day > sunday || (utc.day == sunday && utc.hour >= 1);
    }
    case 10: {
        const int sunday = last_sunday(utc.year, 10);
        return utc.day < sunday || (utc.day == sunday && utc.hour < 1);
    }
    default:
        return utc.month >= 4 && utc.month <= 9;
    }
}

StationTime station_time(std::int64_t utc_seconds) {
    if (utc_seconds < 0) utc_seconds = 0;
    StationTime t;
    t.utc = civil_time(utc_seconds);
    t.summer = french_summer_time(t.utc);
    t.local = civil_time(utc_seconds + (t.summer ? 7200 : 3600));
    return t;
}

std::string time_text(const CivilTime& t) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return text;
}

std::string date_text(const CivilTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02d", static_cast<long long>(t.year), t.month,
                  t.day);
    return text;
}

} // namespace kovarel
