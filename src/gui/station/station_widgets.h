#pragma once
// Drawing pieces the station windows share: clickable rows with their fills, texts in a given
// size and colour, and labels the UI tests can find by their text.
#include <optional>

#include <imgui.h>

#include "gui/app/theme_palette.h"

namespace kovarel {

class ConsoleActions;

// A straight-alpha colour from (r, g, b) and an alpha 0..255.
ImVec4 station_colour(Rgb rgb, int alpha = 255);

// A translucent tint over the background from its premultiplied (r, g, b, alpha).
ImVec4 tint_colour(Rgb rgb, int alpha);

ImVec4 tint_colour(const Tint& tint);

// A text line that item hooks record under its own text (plain text is no item).
void labelled_text(const char* text, Rgb colour);

// A framed group: what is drawn between the two calls gets a thin rounded border around it.
void begin_framed_group();
void end_framed_group();

struct RowLook {
    std::optional<ImVec4> fill;         // always drawn
    std::optional<ImVec4> outline;      // 1 point, always drawn
    std::optional<ImVec4> hovered_fill; // drawn while hovered, when `fill` is not
    float rounding = 4.0f;
};

// The look of a row lit because of where the dial is, from the theme's palette.
RowLook lit_row_look(const LitRowLook& lit);

// A clickable row at the cursor, named `label` for the item hooks (the row's text, with the
// caller's id pushed around it). Draws its background and returns whether it was clicked; the
// caller draws the content from `start` and then calls `end_row`. Small buttons drawn over
// the row afterwards take their own clicks.
bool begin_row(const char* label, ImVec2 size, const RowLook& look, ImVec2& start);
void end_row(ImVec2 start, ImVec2 size);

// Text at the cursor in a size and colour, followed by SameLine when `more` follows.
void row_text(const ConsoleActions& app, const char* text, float size, Rgb colour,
              bool more = true);

} // namespace kovarel
