#pragma once
// The console's fonts: DejaVu Sans, Sans Bold and Sans Mono (Segoe UI and Consolas on Windows)
// at the sizes its windows use, with French text, its symbols and colour pictographs, built
// into one ImFontAtlas. Building needs no display and no GL, so tests draw with the real fonts.
#include <span>
#include <string>

#include <imgui.h>

#include "platform/gui/font_face.h"

namespace kovarel {

struct FontAtlasBuild {
    bool ok = false;
    std::string error; // what was missing or failed, when not ok
    operator bool() const { return ok; }
};

// Loads every face at its sizes into `atlas` and builds its pixels, colour pictographs
// included. A missing colour emoji or symbol font only loses those glyphs; a missing text
// font, or an atlas that cannot be built, fails. Call on the GUI thread, once per atlas.
FontAtlasBuild build_font_atlas(ImFontAtlas& atlas);

// The font of `face` nearest to `size` points in the atlas built last; nullptr before a build.
ImFont* font(FontFace face, float size);

// The sizes loaded for `face`, smallest first.
std::span<const float> font_sizes(FontFace face);

} // namespace kovarel
