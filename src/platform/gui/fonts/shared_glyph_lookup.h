#pragma once
// Each font's glyph lookup table runs to the highest code point any of its glyphs has (the
// colour pictographs, past U+1F000): half a megabyte a font for a few hundred glyphs, about ten
// megabytes over the console's faces and sizes. The sizes of one face are built from the same
// files and ranges, so their tables are the same: one copy serves them all.
#include <cstddef>
#include <vector>

#include <imgui.h>

namespace kovarel {

class SharedGlyphLookup {
  public:
    // Points every font of the built atlas whose table equals an earlier font's at that font's
    // copy and frees its own. The atlas must not be built again while this lives.
    explicit SharedGlyphLookup(ImFontAtlas& atlas);
    // Gives each font that borrowed a table an empty one again, so that destroying the atlas
    // frees every table once.
    ~SharedGlyphLookup();
    SharedGlyphLookup(const SharedGlyphLookup&) = delete;
    SharedGlyphLookup& operator=(const SharedGlyphLookup&) = delete;

    std::size_t bytes_freed() const { return bytes_freed_; }

  private:
    std::vector<ImFont*> borrowers_;
    std::size_t bytes_freed_ = 0;
};

} // namespace kovarel
