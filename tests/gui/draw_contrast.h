#pragma once
// Reads a window's rendered frame back as the eye sees it: every run of text with its colour
// and the colour of what lies under it, and the WCAG 2.1 contrast ratio between the two.
#include <cstdint>
#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "gui/app/theme_palette.h"

namespace kovarel {

// WCAG 2.1: (L1 + 0.05) / (L2 + 0.05) over the relative luminances, lighter first (1 to 21).
double contrast_ratio(Rgb a, Rgb b);

struct DrawnText {
    std::string text;         // the glyphs' characters, a space where the pen jumped
    ImVec2 first_glyph;       // centre of its first glyph
    Rgb colour;               // as it reaches the eye: its vertex colour laid over what is under it
    Rgb under;                // the colour beneath its worst glyph
    double ratio = 0.0;       // its worst glyph's ratio
    bool large = false;       // drawn in a font of 18 points or more
    std::uint8_t alpha = 255; // its vertex alpha (a disabled widget's text is translucent)
    bool over_picture = false; // over a texture (spectrum, waterfall): the draw list cannot say
    // Its glyphs' size on screen over their size in the atlas, across and down, for the glyph
    // furthest from 1:1 (1, 1 when every glyph maps atlas texels to pixels one to one).
    ImVec2 scale{1.0f, 1.0f};
    // How far its glyph furthest off the pixel grid has its quad's corner from a whole pixel
    // (0 to 0.5): a glyph between pixels is filtered on one renderer and snapped on another.
    float off_grid = 0.0f;
    // How far its glyph furthest below whole texels has a texture corner short of the texel it
    // names, once multiplied by the atlas's size in float as a renderer does (0 when every corner
    // lands on its texel or above it): SDL's software renderer truncates, and a corner a hair
    // below texel k is copied from k - 1, a row or column of the glyph lost.
    float texel_shortfall = 0.0f;
    ImRect box{FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX}; // the union of its glyphs' quads
    bool cut = false; // a glyph's quad reaches past its clip rectangle: part of it is lost
};

// The texts of a frame's draw data in drawing order. A glyph is a textured quad of the font
// atlas whose corner is one of the atlas' glyphs; what lies under it is every solid fill drawn
// before it (in any of the frame's draw lists, within their clip rectangles) laid in order,
// alpha included, over `clear` (the colour the window is cleared with). A glyph laid over an
// image of another texture than the atlas is marked as over a picture. A glyph whose centre
// lies outside its clip rectangle is not drawn and not read.
std::vector<DrawnText> drawn_texts(const ImDrawData& frame, const ImFontAtlas& atlas, Rgb clear);

} // namespace kovarel
