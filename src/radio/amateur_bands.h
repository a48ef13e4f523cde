#pragma once
// The amateur bands, edge to edge over the three IARU regions (a spot's band is where it lies
// in any region: a cluster spots stations the world over). The one table of band edges: the
// spot list tells one spot of a station from another of the same station on another band by
// it, a spot's voice sideband comes from it, and every segment of the IARU plans lies inside
// one of its bands (checked where the plans are written).
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "radio/operating_mode.h"

namespace kovarel {

struct AmateurBand {
    std::string_view name;   // "20m"
    std::uint64_t lowest_hz; // both edges included
    std::uint64_t highest_hz;
    OperatingMode voice; // the sideband telephony takes there: LSB below 10 MHz except 60 m

    constexpr bool holds(std::uint64_t hz) const { return hz >= lowest_hz && hz <= highest_hz; }
};

// The widest allocation any region makes, from 2200 m to 23 cm, lowest first.
inline constexpr std::array<AmateurBand, 18> amateur_band_table{{
    {"2200m", 135'700, 137'800, OperatingMode::Lsb},
    {"630m", 472'000, 479'000, OperatingMode::Lsb},
    {"160m", 1'800'000, 2'000'000, OperatingMode::Lsb},
    {"80m", 3'500'000, 4'000'000, OperatingMode::Lsb},
    {"60m", 5'250'000, 5'450'000, OperatingMode::Usb},
    {"40m", 7'000'000, 7'300'000, OperatingMode::Lsb},
    {"30m", 10'100'000, 10'150'000, OperatingMode::Usb},
    {"20m", 14'000'000, 14'350'000, OperatingMode::Usb},
    {"17m", 18'068'000, 18'168'000, OperatingMode::Usb},
    {"15m", 21'000'000, 21'450'000, OperatingMode::Usb},
    {"12m", 24'890'000, 24'990'000, OperatingMode::Usb},
    {"10m", 28'000'000, 29'700'000, OperatingMode::Usb},
    {"6m", 50'000'000, 54'000'000, OperatingMode::Usb},
    {"4m", 69'900'000, 71'000'000, OperatingMode::Usb},
    {"2m", 144'000'000, 148'000'000, OperatingMode::Usb},
    {"1.25m", 220'000'000, 225'000'000, OperatingMode::Usb},
    {"70cm", 420'000'000, 450'000'000, OperatingMode::Usb},
    {"23cm", 1'240'000'000, 1'300'000'000, OperatingMode::Usb},
}};

// Every band, lowest first.
std::span<const AmateurBand> amateur_bands();

// The band holding `frequency_hz`, or nothing outside every band.
constexpr std::optional<AmateurBand> amateur_band_at(std::uint64_t frequency_hz) {
    const auto found =
        std::find_if(amateur_band_table.begin(), amateur_band_table.end(),
                     [&](const AmateurBand& band) { return band.holds(frequency_hz); });
    if (found == amateur_band_table.end()) return std::nullopt;
    return *found;
}

} // namespace kovarel
