// The sizes of one face share one glyph lookup table: every glyph is still found, a font whose
// table differs keeps its own, and the atlas is destroyed with each table freed once.
#include "platform/gui/fonts/shared_glyph_lookup.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kovarel {
namespace {

constexpr ImWchar pictograph = 0x1F4C8;

// ImGui's own font at `size`, with a pictograph's rectangle as the console reserves them; or,
// without it, only the printable ASCII range.
ImFont* add_font(ImFontAtlas& atlas, float size, bool with_pictograph) {
    static const ImWchar ascii[] = {0x20, 0x7E, 0};
    ImFontConfig config;
    config.SizePixels = size;
    if (!with_pictograph) config.GlyphRanges = ascii;
    ImFont* font = atlas.AddFontDefault(&config);
    if (with_pictograph) atlas.AddCustomRectFontGlyph(font, pictograph, 12, 12, 13.0f);
    return font;
}

// The glyph each code point up to the pictograph finds, as (index in the font's glyphs).
std::vector<int> glyphs_found(const ImFont& font) {
    std::vector<int> found;
    for (unsigned c = 0; c <= pictograph; ++c) {
        const ImFontGlyph* glyph = font.FindGlyphNoFallback(static_cast<ImWchar>(c));
        found.push_back(glyph ? static_cast<int>(glyph - font.Glyphs.Data) : -1);
    }
    return found;
}

TEST(SharedGlyphLookup, SizesOfOneFaceShareOneTableAndFindEveryGlyph) {
    auto atlas = std::make_unique<ImFontAtlas>();
    ImFont* small = add_font(*atlas, 13.0f, true);
    ImFont* large = add_font(*atlas, 26.0f, true);
    ImFont* ascii = add_font(*atlas, 13.0f, false);
    ASSERT_TRUE(atlas->Build());
    const std::vector<std::vector<int>> before = {glyphs_found(*small), glyphs_found(*large),
                                                  glyphs_found(*ascii)};
    ASSERT_GE(before[0][pictograph], 0) << "the pictograph is a glyph";
    const auto table_bytes = static_cast<std::size_t>(large->IndexLookup.size_in_bytes());
    {
        SharedGlyphLookup shared(*atlas);
        EXPECT_EQ(large->IndexLookup.Data, small->IndexLookup.Data) << "one table for both sizes";
        EXPECT_NE(ascii->IndexLookup.Data, small->IndexLookup.Data) << "a different table kept";
        EXPECT_EQ(shared.bytes_freed(), table_bytes);
        EXPECT_EQ(glyphs_found(*small), before[0]);
        EXPECT_EQ(glyphs_found(*large), before[1]);
        EXPECT_EQ(glyphs_found(*ascii), before[2]);
        // The advances are each size's own.
        EXPECT_NE(large->FindGlyph('A')->AdvanceX, small->FindGlyph('A')->AdvanceX);
    }
    EXPECT_EQ(large->IndexLookup.Data, nullptr) << "the borrowed table given back";
    EXPECT_NE(small->IndexLookup.Data, nullptr);
    atlas.reset(); // each table freed once: a second free aborts here
}

} // namespace
} // namespace kovarel
