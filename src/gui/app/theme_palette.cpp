#include "gui/app/theme_palette.h"

#include <array>

namespace kovarel {

namespace {
constexpr Rgb white{255, 255, 255};
constexpr Rgb black{0, 0, 0};

// The console's historical text colours, made for dark panels, with the greys of tags, stations
// off the air and hints raised to read on the medium-dark panel: the three dark themes share them.
constexpr TextRoles dark_text_roles{
    .heading = {100, 200, 255},
    .vuhf_heading = {0, 230, 118},
    .warm_heading = {255, 200, 100},
    .list_heading = {220, 220, 220},
    .strong_text = {240, 240, 240},
    .secondary_text = {180, 180, 180},
    .dim_text = {160, 160, 160},
    .faint_text = {160, 160, 160},
    .off_air_text = {160, 160, 160},
    .warning = {255, 150, 0},
    .error = {255, 80, 80},
    .notice = {255, 255, 0},
    .on_air = {0, 255, 0},
    .hint = Rgb{175, 175, 175},
};

// The lit rows' outlines, the same in every theme. Their fills differ: in the dark themes each
// hides part of that theme's list background under a dark green or blue, so that a row's grey
// tag and name and the blue "★ MEM" read at 4.5:1 on it.
constexpr Tint at_dial_outline{{30, 88, 33}, 120};
constexpr Tint nearby_memory_outline{{69, 142, 182}, 120};

// In the order of Theme.
const std::array<ThemePalette, 4> palettes{{
    {
        // Dark
        .light_base = false,
        .window_rounding = 8.0f,
        .window_background = {18, 18, 22},
        .panel_background = {12, 12, 14},
        .static_background = {25, 25, 30},
        .static_outline = {1.5f, {45, 45, 50}},
        .static_text = std::nullopt,
        .idle_background = {45, 45, 50},
        .idle_text = {1.0f, {220, 220, 220}},
        .hovered_background = {55, 55, 60},
        .hovered_text = {1.0f, white},
        .pressed_background = {0, 230, 118},
        .pressed_text = {1.0f, black},
        .selection_background = {0, 230, 118},
        .selection_outline = {1.0f, black},
        .section_heading = {100, 200, 255},
        .clock_utc_time = {100, 200, 255},
        .clock_local_time = {0, 230, 118},
        .clock_labels = {220, 220, 220},
        .text = dark_text_roles,
        .at_dial_row = {{{9, 39, 11}, 60}, at_dial_outline},
        .nearby_memory_row = {{{18, 48, 66}, 70}, nearby_memory_outline},
    },
    {
        // MediumDark
        .light_base = false,
        .window_rounding = 8.0f,
        .window_background = {38, 42, 47},
        .panel_background = {30, 34, 38},
        .static_background = {48, 52, 58},
        .static_outline = {1.5f, {68, 74, 82}},
        .static_text = std::nullopt,
        .idle_background = {58, 64, 72},
        .idle_text = {1.0f, {230, 230, 230}},
        .hovered_background = {70, 78, 88},
        .hovered_text = {1.0f, white},
        .pressed_background = {200, 150, 20},
        .pressed_text = {1.0f, black},
        .selection_background = {150, 120, 20},
        .selection_outline = {1.0f, black},
        .section_heading = {100, 200, 255},
        .clock_utc_time = {100, 200, 255},
        .clock_local_time = {0, 230, 118},
        .clock_labels = {220, 220, 220},
        .text = dark_text_roles,
        .at_dial_row = {{{3, 26, 3}, 100}, at_dial_outline},
        .nearby_memory_row = {{{3, 30, 48}, 70}, nearby_memory_outline},
    },
    {
        // Colorful
        .light_base = false,
        .window_rounding = 8.0f,
        .window_background = {15, 23, 33},
        .panel_background = {10, 16, 24},
        .static_background = {20, 32, 44},
        .static_outline = {1.5f, {32, 48, 64}},
        .static_text = std::nullopt,
        .idle_background = {32, 48, 64},
        .idle_text = {1.0f, {240, 240, 240}},
        .hovered_background = {44, 68, 88},
        .hovered_text = {1.0f, white},
        .pressed_background = {255, 215, 0},
        .pressed_text = {1.0f, black},
        .selection_background = {255, 215, 0},
        .selection_outline = {1.0f, black},
        .section_heading = {100, 200, 255},
        .clock_utc_time = {100, 200, 255},
        .clock_local_time = {0, 230, 118},
        .clock_labels = {220, 220, 220},
        .text = dark_text_roles,
        .at_dial_row = {{{9, 34, 8}, 60}, at_dial_outline},
        .nearby_memory_row = {{{20, 45, 60}, 70}, nearby_memory_outline},
    },
    {
        // Light
        .light_base = true,
        .window_rounding = 8.0f,
        .window_background = {244, 245, 247},
        .panel_background = {255, 255, 255},
        .static_background = {233, 235, 238},
        .static_outline = {1.5f, {200, 203, 208}},
        .static_text = Stroke{1.0f, {30, 30, 35}},
        .idle_background = {220, 223, 228},
        .idle_text = {1.0f, {30, 30, 35}},
        .hovered_background = {205, 208, 215},
        .hovered_text = {1.0f, black},
        .pressed_background = {13, 71, 161},
        .pressed_text = {1.0f, white},
        .selection_background = {13, 71, 161},
        .selection_outline = {1.0f, white},
        .section_heading = {13, 71, 161},
        .clock_utc_time = {13, 71, 161},
        .clock_local_time = {46, 125, 50},
        .clock_labels = {80, 80, 85},
        // The same hues as the dark themes', dark enough to read on white and grey panels.
        .text =
            {
                .heading = {13, 71, 161},
                .vuhf_heading = {0, 110, 57},
                .warm_heading = {135, 87, 0},
                .list_heading = {70, 70, 75},
                .strong_text = {20, 20, 25},
                .secondary_text = {70, 70, 75},
                .dim_text = {90, 90, 95},
                .faint_text = {90, 90, 95},
                .off_air_text = {90, 90, 95},
                .warning = {140, 82, 0},
                .error = {183, 28, 28},
                .notice = {99, 99, 0},
                .on_air = {0, 112, 0},
                .hint = Rgb{96, 96, 100},
            },
        // Brighter than the white and grey panels, under dark texts.
        .at_dial_row = {{{14, 50, 16}, 40}, at_dial_outline},
        .nearby_memory_row = {{{25, 60, 79}, 20}, nearby_memory_outline},
    },
}};
} // namespace

const ThemePalette& theme_palette(Theme theme) {
    return palettes[static_cast<std::size_t>(theme)];
}

} // namespace kovarel
