#pragma once
// The spectrum display's remembered values.
#include <cstdint>

namespace kovarel {

inline constexpr std::uint64_t default_line_width = 475;
inline constexpr std::uint64_t default_waterfall_depth = 100;
// The largest waterfall kept: a wider line or a deeper history is never sized into buffers.
// 4096 points stay within the texture width every GL 3 class driver offers; the code that
// makes the texture still checks the driver's own limit.
inline constexpr std::uint64_t max_line_width = 4096;
inline constexpr std::uint64_t max_waterfall_depth = 1000;

// The sliders' ranges; a restored value outside them takes the default (an all-black waterfall
// otherwise persists from one start to the next).
inline constexpr float min_noise_threshold = 0.0f;
inline constexpr float max_noise_threshold = 150.0f;
inline constexpr float min_contrast = 0.5f;
inline constexpr float max_contrast = 5.0f;

struct WaterfallSettings {
    float noise_threshold = 25.0f;                 // `scope_waterfall_offset`
    float contrast = 1.0f;                         // `scope_waterfall_gain`
    std::uint8_t palette = 0;                      // `scope_waterfall_palette`
    std::uint64_t line_width = default_line_width; // points per line, texture width
    std::uint64_t depth = default_waterfall_depth; // waterfall rows, texture height
    // The overlays on the spectrum plot.
    std::uint8_t band_plan_region = 1; // `scope_band_plan_region`: IARU Region 1, 2 or 3
    bool show_eibi = true;             // `scope_show_eibi`: broadcasts on the air in the span
    bool show_memories = true;         // `scope_show_memories`: memories in the span

    friend bool operator==(const WaterfallSettings&, const WaterfallSettings&) = default;
};

} // namespace kovarel
