#include "radio/amateur_bands.h"

#include <algorithm>
#include <array>

namespace kovarel {
namespace {

// The widest allocation any region makes, from 2200 m to 23 cm.
constexpr std::array<AmateurBand, 18> bands{{
    {"2200m", 135'700, 137'800},
    {"630m", 472'000, 479'000},
    {"160m", 1'800'000, 2'000'000},
    {"80m", 3'500'000, 4'000'000},
    {"60m", 5'250'000, 5'450'000},
    {"40m", 7'000'000, 7'300'000},
    {"30m", 10'100'000, 10'150'000},
    {"20m", 14'000'000, 14'350'000},
    {"17m", 18'068'000, 18'168'000},
    {"15m", 21'000'000, 21'450'000},
    {"12m", 24'890'000, 24'990'000},
    {"10m", 28'000'000, 29'700'000},
    {"6m", 50'000'000, 54'000'000},
    {"4m", 69'900'000, 71'000'000},
    {"2m", 144'000'000, 148'000'000},
    {"1.25m", 220'000'000, 225'000'000},
    {"70cm", 420'000'000, 450'000'000},
    {"23cm", 1'240'000'000, 1'300'000'000},
}};

} // namespace

std::span<const AmateurBand> amateur_bands() {
    return bands;
}

std::optional<AmateurBand> amateur_band_at(std::uint64_t frequency_hz) {
    const auto found = std::find_if(bands.begin(), bands.end(), [&](const AmateurBand& band) {
        return frequency_hz >= band.lowest_hz && frequency_hz <= band.highest_hz;
    });
    if (found == bands.end()) return std::nullopt;
    return *found;
}

} // namespace kovarel
