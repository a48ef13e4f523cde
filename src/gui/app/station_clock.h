#pragma once
// The station clock's arithmetic: UTC and French legal time from the system clock's seconds.
#include <cstdint>
#include <string>

namespace kovarel {

struct CivilTime {
    std::int64_t year = 1970;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

struct StationTime {
    CivilTime utc;
    CivilTime local;     // French legal time
    bool summer = false; // CEST (UTC+2); otherwise CET (UTC+1)
};

// Gregorian date and time of day of `seconds` after 1970-01-01 00:00:00 (negatives count as 0).
CivilTime civil_time(std::int64_t seconds);

// Day of the month of the last Sunday of March (3) or October (10) of `year`.
int last_sunday(std::int64_t year, int month);

// True when French summer time is in force at this UTC date and time.
bool french_summer_time(const CivilTime& utc);

StationTime station_time(std::int64_t utc_seconds);

// "HH:MM:SS" and "YYYY-MM-DD".
std::string time_text(const CivilTime& t);
std::string date_text(const CivilTime& t);

} // namespace kovarel
