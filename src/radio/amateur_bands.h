#pragma once
// The amateur bands, edge to edge over the three IARU regions (a spot's band is where it lies
// in any region: a cluster spots stations the world over). Used to tell one spot of a station
// from another of the same station on another band.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kovarel {

struct AmateurBand {
    std::string_view name;   // "20m"
    std::uint64_t lowest_hz; // both edges included
    std::uint64_t highest_hz;
};

// Every band, lowest first.
std::span<const AmateurBand> amateur_bands();

// The band holding `frequency_hz`, or nothing outside every band.
std::optional<AmateurBand> amateur_band_at(std::uint64_t frequency_hz);

} // namespace kovarel
