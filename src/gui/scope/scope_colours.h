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

} // namespace kovarel
