#pragma once
// The station lists the panel shows: the EiBi search results and the broadcasts near the dial
// (queried on a refresh only), the memories near the dial (filtered every frame), and the
// on-air rule of a broadcast's time window.
#include <cstdint>
#include <string_view>
#include <vector>

#include "database/station_records.h"

namespace kovarel {

class ConsoleActions;
struct StationState;

// How far a station may lie from the dial to count as probable, either side.
inline constexpr std::uint64_t probable_station_reach_hz = 2'000;
// A memory row is highlighted while the dial is this close to it.
inline constexpr std::uint64_t memory_highlight_reach_hz = 1'000;

// |a - b| in hertz, without the wrap-around of an unsigned subtraction.
constexpr std::uint64_t frequency_distance(std::uint64_t a, std::uint64_t b) {
    return a > b ? a - b : b - a;
}

// The memories within 2 kHz of the dial, in list order.
std::vector<MemoryRecord> nearby_memories(const std::vector<MemoryRecord>& memories,
                                          std::uint64_t dial_hz);

// Whether the EiBi time window "HHMM-HHMM" holds the UTC time; windows that end before they
// start cross midnight. Both ends are included.
bool is_on_air(std::string_view time_window, int hour, int minute);

struct UtcClockTime {
    int hour = 0;
    int minute = 0;
};
// Hour and minute of a system clock reading in seconds since 1970 (earlier readings give 00:00).
UtcClockTime utc_clock_time(std::int64_t utc_seconds);

// The EiBi results for the search text and the broadcasts near the dial, queried again.
void refresh_station_lists(StationState& station, const ConsoleActions& console);
// Once per frame: a refresh when a report moved the dial, or when the dial is no longer where
// the lists were computed (any panel's tuning).
void keep_station_lists_current(StationState& station, const ConsoleActions& console);

} // namespace kovarel
