#pragma once
// A built font atlas kept in a file so later starts skip rasterising: the atlas pixels (RGBA,
// colour pictographs included), its custom rectangles and, for every font, its metrics and
// glyph table. The file records the inputs the atlas was built from as a key text; a file
// saved under another key, or short, damaged or unreadable, loads nothing and the caller
// builds afresh.
#include <filesystem>
#include <string>
#include <vector>

#include <imgui.h>

namespace kovarel {

struct FontAtlasCacheRead {
    bool ok = false;
    std::string error;          // why nothing was loaded, when not ok
    std::vector<int> font_tags; // the tags saved with the fonts, in atlas order
};

// Saves the built `atlas` under `key`, with one tag of the caller's per font (in atlas.Fonts
// order). Writes a temporary file beside `file`, then renames it over `file`, so no reader
// sees half a cache. Creates the folder. False when the file cannot be written.
bool save_font_atlas_cache(const std::filesystem::path& file, const std::string& key,
                           ImFontAtlas& atlas, const std::vector<int>& font_tags);

// Fills the empty `atlas` from `file` when it was saved under `key`: fonts, glyphs, custom
// rectangles and RGBA pixels as they were saved, built and ready to upload. The loaded fonts
// have no source data, so the atlas must not be built again. When not ok, `atlas` is left
// empty.
FontAtlasCacheRead load_font_atlas_cache(const std::filesystem::path& file, const std::string& key,
                                         ImFontAtlas& atlas);

// The identity of a font file for a cache key: its path, size and modification time, so a
// replaced or updated font invalidates the cache. "<path> missing" when it cannot be read.
std::string font_file_identity(const std::filesystem::path& file);

} // namespace kovarel
