#include "comm/dx_spot_list.h"

#include <algorithm>

#include "radio/amateur_bands.h"

namespace kovarel {

void DxSpotList::add(DxSpot spot, SpotInstant now) {
    expire(now);
    const auto band = amateur_band_at(spot.frequency_hz);
    const std::string_view band_name = band ? band->name : std::string_view{};
    const auto same_station = [&](const ListedSpot& listed) {
        if (listed.spot.dx_call != spot.dx_call) return false;
        if (band) return listed.band == band_name;
        return listed.band.empty() && listed.spot.frequency_hz == spot.frequency_hz;
    };
    spots_.erase(std::remove_if(spots_.begin(), spots_.end(), same_station), spots_.end());
    spots_.push_back(ListedSpot{std::move(spot), now, band_name});
    while (spots_.size() > spot_list_limit)
        spots_.pop_front();
    ++revision_;
}

float spot_age_fraction(const ListedSpot& listed, SpotInstant now) {
    if (now <= listed.received) return 0.0f;
    const std::chrono::duration<float> age = now - listed.received;
    const std::chrono::duration<float> lifetime = spot_lifetime;
    return std::min(age / lifetime, 1.0f);
}

bool DxSpotList::expire(SpotInstant now) {
    const auto before = spots_.size();
    // Arrival order is age order: the aged spots are all at the front.
    while (!spots_.empty() && now - spots_.front().received >= spot_lifetime)
        spots_.pop_front();
    if (spots_.size() == before) return false;
    ++revision_;
    return true;
}

} // namespace kovarel
