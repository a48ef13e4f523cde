#pragma once
// The arithmetic both spectrum painters share, so that they give the same pixels: the blend, the
// plot's background layers, and for each pixel column the rows its fill and its line cover with
// the weight of each row.
#include <algorithm>
#include <vector>

#include "gui/app/theme_palette.h"
#include "gui/scope/spectrum_scene.h"
#include "gui/scope/waterfall_palette.h"

namespace kovarel {

// A channel value 0..255 rounded to its byte (values are never negative here).
inline PackedRgba to_byte(float value) {
    return static_cast<PackedRgba>(std::min(value, 255.0f) + 0.5f);
}

// Straight-alpha "over": `colour` at `alpha` (clamped to 1; nothing at 0 or below) over what the
// pixel holds.
inline void blend_over(PackedRgba& pixel, Rgb colour, float alpha) {
    if (alpha <= 0.0f) return;
    // At a whole weight the sums below come to `colour` itself, opaque, over any pixel.
    if (alpha >= 1.0f) {
        pixel = colour.r | PackedRgba{colour.g} << 8 | PackedRgba{colour.b} << 16 |
                PackedRgba{0xFF} << 24;
        return;
    }
    if ((pixel >> 24) == 0xFF) { // over an opaque pixel, the usual case: no division
        const float keep = 1.0f - alpha;
        const auto mix = [&](int shift, std::uint8_t over) {
            return to_byte(over * alpha + static_cast<float>((pixel >> shift) & 0xFF) * keep)
                   << shift;
        };
        pixel = mix(0, colour.r) | mix(8, colour.g) | mix(16, colour.b) | PackedRgba{0xFF} << 24;
        return;
    }
    const float under_alpha = static_cast<float>(pixel >> 24) / 255.0f;
    const float out_alpha = alpha + under_alpha * (1.0f - alpha);
    const auto channel = [&](int shift, std::uint8_t over) {
        const float under = static_cast<float>((pixel >> shift) & 0xFF);
        const float value = (over * alpha + under * under_alpha * (1.0f - alpha)) / out_alpha;
        return to_byte(std::max(value, 0.0f)) << shift;
    };
    pixel = channel(0, colour.r) | channel(8, colour.g) | channel(16, colour.b) |
            to_byte(out_alpha * 255.0f) << 24;
}

// The rows of one pixel column a band covers: the first and last take the weight of the part of
// them it covers, the rows between the whole weight.
struct ColumnBand {
    int first_row = 0;
    int last_row = -1; // none when before first_row
    float first_weight = 0.0f;
    float full_weight = 0.0f;
    float last_weight = 0.0f;
    Rgb colour{};

    bool covers(int row) const { return row >= first_row && row <= last_row; }
    float weight_at(int row) const {
        return row == first_row ? first_weight : row == last_row ? last_weight : full_weight;
    }
};

// The fill under the line and the line itself in one pixel column, blended in that order.
struct PlotColumn {
    ColumnBand fill;
    ColumnBand line;
};

// The plot without its line, in `pixels` (width x height, top row first): the background with
// rounded corners (outside them transparent), the grid (nine vertical and three horizontal
// lines), the centre dashes and the cursor line.
void paint_plot_background(const SpectrumScene& scene, std::vector<PackedRgba>& pixels);

// The fill and line of every pixel column (`scene.width` of them); both empty in every column
// when the line has fewer than two points.
void plot_columns(const SpectrumScene& scene, const ScopeLineData& line,
                  std::vector<PlotColumn>& columns);

} // namespace kovarel
