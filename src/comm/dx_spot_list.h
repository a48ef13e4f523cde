#pragma once
// The spots the console shows: each kept 30 minutes from its arrival, at most 500, one per DX
// call and band (a station spotted again on its band replaces its older spot), the oldest going
// first when the list is full. Read by the bands window's "SPOTS" tab and the spectrum's
// markers; fed by the console from the cluster client's messages.
#include <chrono>
#include <cstddef>
#include <deque>
#include <string_view>

#include "comm/dx_spot.h"

namespace kovarel {

using SpotInstant = std::chrono::steady_clock::time_point;

inline constexpr std::chrono::minutes spot_lifetime{30};
inline constexpr std::size_t spot_list_limit = 500;

struct ListedSpot {
    DxSpot spot;
    SpotInstant received;
    std::string_view band; // the amateur band's name, empty outside every band
};

// How far a spot has gone through its 30 minutes at `now`: 0 when it came, 1 when it goes (the
// spectrum's markers fade with it).
float spot_age_fraction(const ListedSpot& listed, SpotInstant now);

class DxSpotList {
  public:
    // Adds a spot arrived at `now`, replacing the spot of the same call on the same band (out of
    // every band: at the same frequency), and drops what has aged or overflows.
    void add(DxSpot spot, SpotInstant now);
    // Drops the spots older than the lifetime at `now`; true when any went.
    bool expire(SpotInstant now);
    void clear() {
        spots_.clear();
        ++revision_;
    }

    // Oldest first: iterate in reverse for newest first.
    const std::deque<ListedSpot>& spots() const { return spots_; }
    std::size_t size() const { return spots_.size(); }
    bool empty() const { return spots_.empty(); }
    // Counts every change (add, expiry, clear), so a view can tell whether to redraw.
    std::uint64_t revision() const { return revision_; }

  private:
    std::deque<ListedSpot> spots_;
    std::uint64_t revision_ = 0;
};

} // namespace kovarel
