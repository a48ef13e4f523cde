#pragma once
// The simulator's RX audio: sample n of a tone is a function of n alone, so whoever hears it
// can tell from the samples where in the stream they are, and count what went missing.
#include <cstdint>

namespace kovarel {

inline constexpr double test_tone_amplitude = 12000.0;

std::int16_t test_tone_sample(std::uint64_t n, double hz, std::uint32_t rate);

} // namespace kovarel
