#pragma once
// One DX-cluster spot and the reading of the line that announces it. Clusters (DXSpider,
// AR-Cluster, CC-Cluster) all write the same shape:
//   "DX de F5ABC:     14025.0  UA9XYZ       CW 599 tnx                    1234Z"
// optionally followed by the spotter's locator. Anything else a cluster sends (the banner,
// announcements, talk, WWV) is not a spot.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kovarel {

// Longest line a cluster may send, in bytes, its line end left out. A longer one is not a line
// of any cluster we know: the client closes the connection.
inline constexpr std::size_t dx_cluster_line_limit = 1024;

struct DxSpot {
    std::chrono::minutes utc_time{0}; // the spot's time of day (UTC), as the line gives it
    std::uint64_t frequency_hz = 0;
    std::string dx_call; // upper case
    std::string spotter; // upper case, with any "-#" or "-2" suffix the cluster gives
    std::string comment; // trimmed, valid UTF-8, possibly empty

    bool operator==(const DxSpot&) const = default;
};

// The spot a "DX de" line announces, or nothing when the line is not one (another kind of
// line, truncated before its time, a bad frequency, call or time, longer than the limit). The
// line's end (CR, LF, the BEL some clusters add) may be left on.
std::optional<DxSpot> parse_dx_spot_line(std::string_view line);

// "1234" for 12:34 UTC.
std::string spot_time_text(std::chrono::minutes utc_time);

} // namespace kovarel
