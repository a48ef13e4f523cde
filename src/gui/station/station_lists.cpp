#include "gui/station/station_lists.h"

#include <algorithm>
#include <iterator>

#include "gui/app/console_actions.h"
#include "gui/station/station_state.h"

namespace kovarel {

std::vector<MemoryRecord> nearby_memories(const std::vector<MemoryRecord>& memories,
                                          std::uint64_t dial_hz) {
    std::vector<MemoryRecord> near;
    std::copy_if(memories.begin(), memories.end(), std::back_inserter(near),
                 [dial_hz](const MemoryRecord& memory) {
                     return frequency_distance(memory.frequency, dial_hz) <=
                            probable_station_reach_hz;
                 });
    return near;
}

namespace {
// An optional "+", then digits only; an empty piece, any other character or an overflow of
// 32 bits reads as 0.
std::uint32_t time_piece(std::string_view piece) {
    if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
    if (piece.empty()) return 0;
    std::uint64_t value = 0;
    for (const char c : piece) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > 0xFFFF'FFFFu) return 0;
    }
    return static_cast<std::uint32_t>(value);
}
} // namespace

bool is_on_air(std::string_view time_window, int hour, int minute) {
    const std::size_t dash = time_window.find('-');
    if (dash == std::string_view::npos) return false;
    if (time_window.find('-', dash + 1) != std::string_view::npos) return false;
    const std::uint32_t start = time_piece(time_window.substr(0, dash));
    const std::uint32_t end = time_piece(time_window.substr(dash + 1));
    const auto now = static_cast<std::uint32_t>(hour * 100 + minute);
    if (end < start) return now >= start || now <= end;
    return start <= now && now <= end;
}

UtcClockTime utc_clock_time(std::int64_t utc_seconds) {
    const std::int64_t seconds = std::max<std::int64_t>(utc_seconds, 0);
    return {static_cast<int>((seconds / 3600) % 24), static_cast<int>((seconds / 60) % 60)};
}

void refresh_station_lists(StationState& station, const ConsoleActions& console) {
    const std::uint64_t dial = console.radio_status().frequency_hz;
    station.lists_frequency = dial;
    ++station.lists_refreshes;
    station.nearby_lists_stale = false;
    const auto& store = console.services().store;
    if (!store) {
        station.eibi_results.clear();
        station.nearby_eibi.clear();
        return;
    }
    station.eibi_results = store->search_eibi(station.eibi_search, dial);
    station.nearby_eibi = store->find_nearby_eibi(dial);
}

void keep_station_lists_current(StationState& station, const ConsoleActions& console) {
    if (station.nearby_lists_stale ||
        station.lists_frequency != console.radio_status().frequency_hz)
        refresh_station_lists(station, console);
}

} // namespace kovarel
