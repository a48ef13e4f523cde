#pragma once
// Small drawing pieces the operating panels share: text of a given face and size, and a
// bare rectangle that senses the pointer (a digit, the knob, a slider's track).
#include <imgui.h>
#include <imgui_internal.h>

#include "gui/app/theme_palette.h"
#include "platform/gui/fonts/font_face.h"

namespace kovarel {

class ConsoleActions;

struct TextLook {
    FontFace face = FontFace::Regular;
    float size = default_font_size;
};

inline ImU32 packed(Rgb c, int alpha = 255) {
    return IM_COL32(c.r, c.g, c.b, alpha);
}

// The theme's text colour, (220, 220, 220) in the dark themes: the panels' labels and titles
// take it so that they stay readable on the light theme's white.
Rgb theme_text_colour();

// The atlas's font for a look (the current font when the program has none, as in tests).
// Text of a look is measured and drawn at that font's own size.
ImFont* look_font(const ConsoleActions& app, TextLook look);
ImVec2 look_text_size(const ConsoleActions& app, TextLook look, const char* text);
// Draws text at a point without taking layout space.
void draw_look_text(const ConsoleActions& app, TextLook look, ImVec2 at, Rgb colour,
                    const char* text);
// Text as a layout item at the cursor.
void look_text(const ConsoleActions& app, TextLook look, Rgb colour, const char* text);

// What a sensing area saw of the pointer in this frame.
struct Sensed {
    ImRect rect;
    bool clicked = false;
    bool hovered = false;
    bool held = false; // the primary button went down on it and is still down
};

// A rectangle at the cursor that senses clicks and drags, named `label` ("##id" allowed) for
// the item hooks, with `cursor` shown while hovered.
Sensed sensing_area(const char* label, ImVec2 size, ImGuiMouseCursor cursor);

// Moves the cursor so that an item `width` wide is centred in a column from `left`, `span`
// wide; an item wider than the column starts at its left.
void centre_next(float left, float span, float width);

} // namespace kovarel
