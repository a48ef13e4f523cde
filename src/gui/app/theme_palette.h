#pragma once
// The values each theme puts over the toolkit's standard style, as data.
#include <cstdint>
#include <optional>

#include "gui/app/theme.h"

namespace kovarel {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Stroke {
    float width = 1.0f;
    Rgb colour;
};

struct ThemePalette {
    bool light_base; // the toolkit's light style underneath, else its dark one
    float window_rounding;
    Rgb window_background;
    Rgb panel_background;
    Rgb static_background; // non-interactive widgets
    Stroke static_outline;
    std::optional<Stroke> static_text; // none: the base style's
    Rgb idle_background;
    Stroke idle_text;
    Rgb hovered_background;
    Stroke hovered_text;
    Rgb pressed_background;
    Stroke pressed_text;
    Rgb selection_background;
    Stroke selection_outline;

    // Named colours of the windows' own texts.
    Rgb section_heading;  // headings inside a window (the configuration's bridge section)
    Rgb clock_utc_time;   // the station clock's UTC digits
    Rgb clock_local_time; // its legal-time digits
    Rgb clock_labels;     // its labels and dates
};

const ThemePalette& theme_palette(Theme theme);

} // namespace kovarel
