#pragma once
// The spectrum display's remembered values.
#include <cstdint>

namespace kovarel {

inline constexpr std::uint64_t default_line_width = 475;
inline constexpr std::uint64_t default_waterfall_depth = 100;

struct WaterfallSettings {
    float noise_threshold = 25.0f;                 // `scope_waterfall_offset`
    float contrast = 1.0f;                         // `scope_waterfall_gain`
    std::uint8_t palette = 0;                      // `scope_waterfall_palette`
    std::uint64_t line_width = default_line_width; // points per line, texture width
    std::uint64_t depth = default_waterfall_depth; // waterfall rows, texture height

    friend bool operator==(const WaterfallSettings&, const WaterfallSettings&) = default;
};

} // namespace kovarel
