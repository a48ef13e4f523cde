#pragma once
// An inclusive window of frequencies around a centre, clamped to the unsigned 64-bit range.
#include <cstdint>
#include <limits>

namespace kovarel {

struct FrequencyWindow {
    std::uint64_t lowest = 0;  // hertz, inclusive
    std::uint64_t highest = 0; // hertz, inclusive

    bool operator==(const FrequencyWindow&) const = default;
};

constexpr FrequencyWindow window_around(std::uint64_t centre, std::uint64_t half_width) {
    constexpr auto top = std::numeric_limits<std::uint64_t>::max();
    return {centre >= half_width ? centre - half_width : 0,
            centre <= top - half_width ? centre + half_width : top};
}

} // namespace kovarel
