// Glyph texture coordinates that a renderer multiplying them by the texture's size in float,
// then truncating (SDL's software renderer) or rounding, reads as the texel they name.
#include "platform/gui/fonts/whole_texel_coordinates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <imgui.h>

namespace kovarel {
namespace {

float product(float coordinate, int size) {
    return coordinate * static_cast<float>(size);
}

// Floats between a and b, counted on their bit patterns (both positive).
std::int64_t floats_apart(float a, float b) {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::memcpy(&x, &a, sizeof(x));
    std::memcpy(&y, &b, sizeof(y));
    return std::llabs(static_cast<std::int64_t>(x) - y);
}

TEST(WholeTexelCoordinate, EveryTexelOfASideIsReadBackAsItself) {
    // Atlas heights the console's packing gives, other sides, and powers of two (where k / size
    // is exact already); whether k / size multiplied back falls short of k for some k, which is
    // what the landing is for.
    struct Side {
        int size;
        bool some_short;
    };
    const Side sides[] = {{1207, true},  {1208, true},  {1000, true},  {977, true},   {3, false},
                          {4095, false}, {1024, false}, {4096, false}, {16384, false}};
    for (const Side& side : sides) {
        const int size = side.size;
        SCOPED_TRACE(size);
        int short_before = 0;
        for (int k = 0; k <= size; ++k) {
            const float nearest = static_cast<float>(k) / static_cast<float>(size);
            short_before += product(nearest, size) < static_cast<float>(k) ? 1 : 0;
            const float landed = whole_texel_coordinate(k, size);
            const float texel = product(landed, size);
            ASSERT_EQ(static_cast<int>(texel), k) << "truncated, texel " << k;
            ASSERT_EQ(std::lround(texel), k) << "rounded, texel " << k;
            ASSERT_LE(floats_apart(landed, nearest), 8) << "texel " << k;
        }
        EXPECT_EQ(short_before > 0, side.some_short);
    }
}

TEST(WholeTexelCoordinate, OnlyPackedCornersOfTheAtlasGlyphsMove) {
    ImFontAtlas atlas;
    atlas.TexWidth = 1000;
    atlas.TexHeight = 1208;
    ImFont* font = IM_NEW(ImFont);
    atlas.Fonts.push_back(font);
    ImFontGlyph glyph{};
    glyph.U0 = 251.0f / 1000.0f;                       // 250.99998 multiplied back
    glyph.U1 = 258.5f / 1000.0f;                       // between texels: not a corner
    glyph.V0 = 225.0f / 1208.0f;                       // 224.99998 multiplied back
    glyph.V1 = std::nextafter(231.0f / 1208.0f, 1.0f); // a float above texel 231
    font->Glyphs.push_back(glyph);
    ASSERT_LT(product(glyph.U0, 1000), 251.0f) << "the case is a corner short of its texel";
    ASSERT_LT(product(glyph.V0, 1208), 225.0f) << "the case is a corner short of its texel";
    const ImFontGlyph before = font->Glyphs[0];

    land_glyphs_on_whole_texels(atlas);

    const ImFontGlyph& after = font->Glyphs[0];
    EXPECT_EQ(static_cast<int>(product(after.U0, 1000)), 251);
    EXPECT_EQ(after.U1, before.U1);
    EXPECT_EQ(static_cast<int>(product(after.V0, 1208)), 225);
    EXPECT_EQ(static_cast<int>(product(after.V1, 1208)), 231);
    EXPECT_LE(floats_apart(after.V1, before.V1), 8);
}

} // namespace
} // namespace kovarel
