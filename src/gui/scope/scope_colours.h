#pragma once
// The spectrum window's own colours, the same in every theme. Alphas are straight (the toolkit
// blends them itself).
#include <cstdint>

#include "gui/app/theme_palette.h"

namespace kovarel {

struct ScopeColour {
    Rgb rgb;
    std::uint8_t alpha = 255;
};

inline constexpr ScopeColour scope_label_grey{{160, 160, 160}};
inline constexpr ScopeColour scope_heading_grey{{220, 220, 220}};
inline constexpr ScopeColour scope_frequency_green{{0, 230, 118}};
inline constexpr ScopeColour scope_frequency_blue{{13, 71, 161}}; // the Light theme's
inline constexpr ScopeColour plot_background{{10, 12, 10}};
inline constexpr ScopeColour plot_grid{{25, 30, 25}};
inline constexpr ScopeColour plot_centre_dash{{255, 255, 255}, 25};
inline constexpr ScopeColour plot_centre_marker{{0, 230, 118}};
inline constexpr ScopeColour cursor_line{{255, 235, 59}, 140};
inline constexpr ScopeColour cursor_label{{255, 235, 59}};
inline constexpr std::uint8_t spectrum_fill_alpha = 40;
inline constexpr ScopeColour waterfall_centre_dash{{0, 230, 118}, 30};
inline constexpr ScopeColour waterfall_centre_marker{{255, 87, 34}};

// The band-plan strip, by segment kind. Full colours that stay distinct on the dark themes'
// panels and on the light theme's white alike; out of band nothing is drawn.
inline constexpr ScopeColour segment_cw{{66, 135, 245}};
inline constexpr ScopeColour segment_narrow_digital{{171, 71, 188}};
inline constexpr ScopeColour segment_all_modes{{120, 144, 156}};
inline constexpr ScopeColour segment_phone{{67, 160, 71}};
inline constexpr ScopeColour segment_beacon{{255, 179, 0}};
inline constexpr ScopeColour segment_satellite{{0, 172, 193}};

// The markers on the plot's top edge, one colour per kind, over the plot's own dark background
// in every theme; labels sit on a dark band so the grid and the line never show through them.
inline constexpr ScopeColour marker_broadcast{{255, 183, 77}};
inline constexpr ScopeColour marker_memory{{100, 200, 255}};
inline constexpr ScopeColour marker_spot{{244, 143, 177}};
inline constexpr ScopeColour marker_label_band{{0, 0, 0}, 170};

} // namespace kovarel
