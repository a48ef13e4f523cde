#pragma once
// Decoded sound made mono at another rate, for a stream that takes one channel at a fixed rate
// (the network's TX audio): channels averaged, samples interpolated linearly.
#include <cstdint>
#include <vector>

#include "platform/audio/call_audio.h"

namespace kovarel {

std::vector<std::int16_t> to_mono_at_rate(const DecodedSound& sound, std::uint32_t rate);

} // namespace kovarel
