#pragma once
// Which characters a font file lacks, so fallback fonts are merged for those characters only
// (merging a large symbol font for every size would cost far more than its few glyphs).
#include <vector>

#include <imgui.h>

namespace kovarel {

// The characters of zero-terminated ImGui `ranges` that the font in `file` has no glyph for,
// as zero-terminated ranges; just the terminator when it has them all or cannot be read.
std::vector<ImWchar> uncovered_ranges(const std::vector<char>& file, const ImWchar* ranges);

// Whether zero-terminated `ranges` name no character.
inline bool ranges_empty(const std::vector<ImWchar>& ranges) {
    return ranges.empty() || ranges[0] == 0;
}

} // namespace kovarel
