#pragma once
// The console's fonts: DejaVu Sans, Sans Bold and Sans Mono (Segoe UI and Consolas on Windows)
// at the sizes its windows use, with French text, its symbols and colour pictographs, built
// into one ImFontAtlas. Building needs no display and no GL, so tests draw with the real fonts.
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include <imgui.h>

#include "platform/gui/fonts/font_face.h"

namespace kovarel {

struct FontAtlasBuild {
    bool ok = false;
    bool from_cache = false;     // loaded from the cached atlas, nothing rasterised
    bool saved_to_cache = false; // built afresh and written to the cache
    std::string error;           // what was missing or failed, when not ok
    operator bool() const { return ok; }
};

// Loads every face at its sizes into the empty `atlas` and builds its pixels, colour
// pictographs included. A missing colour emoji or symbol font only loses those glyphs; a
// missing text font, or an atlas that cannot be built, fails. With a `cache_folder`, the atlas
// an earlier build saved there from the same font files, sizes and characters is loaded
// instead (in milliseconds rather than the half second of rasterising), and a fresh build is
// saved there; a cache that cannot be read or does not match is rebuilt. Call from one thread
// at a time, once per atlas; the atlas built last is the one font() answers from.
FontAtlasBuild build_font_atlas(ImFontAtlas& atlas,
                                const std::optional<std::filesystem::path>& cache_folder = {});

// Without the console's font files (a bare Wine prefix, a system without DejaVu): ImGui's own
// font rasterised at every size the windows use, each face answered by it, so that no text is
// drawn scaled there either. build_font_atlas falls back to it when a text font is missing.
void build_builtin_font_atlas(ImFontAtlas& atlas);

// The font of `face` nearest to `size` points in the atlas built last; nullptr before a build.
ImFont* font(FontFace face, float size);

// The sizes loaded for `face`, smallest first.
std::span<const float> font_sizes(FontFace face);

} // namespace kovarel
