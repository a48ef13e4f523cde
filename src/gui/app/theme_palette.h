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

// The colours the windows draw their own texts in, by role. The dark themes share the console's
// historical colours, made for dark panels, with the greys of tags, stations off the air and
// hints raised to read on the medium-dark panel and fields; the light theme has the same hues,
// dark enough to read on its white and grey panels.
struct TextRoles {
    Rgb heading;             // a section's title, blue ("Radioamateurs HF", "STATIONS PROBABLES")
    Rgb vuhf_heading;        // the V/UHF band group's title, green
    Rgb warm_heading;        // the CB group's title and the memory categories, orange
    Rgb list_heading;        // a list's title, in grey
    Rgb strong_text;         // a row's main figure (a memory's frequency, an on-air station)
    Rgb secondary_text;      // a row's second text (a memory's name)
    Rgb dim_text;            // hints, empty lists, stopped states
    Rgb faint_text;          // a row's tag ("[USB]")
    Rgb off_air_text;        // a station not on the air now
    Rgb warning;             // something to look at (a problem in an imported file)
    Rgb error;               // a failure
    Rgb notice;              // a status line, a schedule
    Rgb on_air;              // the on-air lamp of a station
    std::optional<Rgb> hint; // an empty field's hint; none: the base style's
};

// A translucent fill over whatever lies beneath, written premultiplied: (r, g, b) is what it adds,
// `alpha` how much of the beneath it hides (components may exceed it).
struct Tint {
    Rgb premultiplied;
    int alpha = 0;
};

// A station list's row lit because of where the dial is: its fill and its 1-point outline. The
// row's texts (tag, figure, name, the blue "★ MEM") are read on the fill, so in the dark themes
// it darkens the list's background as much as it colours it.
struct LitRowLook {
    Tint fill;
    Tint outline;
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
    TextRoles text;

    LitRowLook at_dial_row;       // a memory at the dial, a broadcast on the air now (green)
    LitRowLook nearby_memory_row; // a memory among the probable stations (blue)
};

const ThemePalette& theme_palette(Theme theme);

} // namespace kovarel
