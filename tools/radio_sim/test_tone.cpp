#include "radio_sim/test_tone.h"

#include <cmath>
#include <numbers>

namespace kovarel {

std::int16_t test_tone_sample(std::uint64_t n, double hz, std::uint32_t rate) {
    // The phase is reduced in whole samples first, so that it stays exact for hours of audio.
    const auto period_samples = static_cast<double>(rate) / hz;
    const double cycles =
        std::fmod(static_cast<double>(n), period_samples * 1000.0) / period_samples;
    return static_cast<std::int16_t>(
        std::lround(test_tone_amplitude * std::sin(2.0 * std::numbers::pi * cycles)));
}

} // namespace kovarel
