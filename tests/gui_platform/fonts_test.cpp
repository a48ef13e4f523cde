// Builds the real atlas from the installed fonts, without display or GL.
#include "platform/gui/fonts/fonts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <imgui.h>

#include "platform/gui/fonts/console_glyphs.h"
#include "platform/gui/fonts/font_locator.h"

namespace kovarel {
namespace {

class FontsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        atlas_ = new ImFontAtlas();
        build_ = new FontAtlasBuild(build_font_atlas(*atlas_));
        atlas_->GetTexDataAsRGBA32(&pixels_, &width_, &height_);
    }
    static void TearDownTestSuite() {
        delete build_;
        delete atlas_;
    }

    // Whether the glyph's rectangle in the atlas holds painted pixels: text glyphs are white
    // with coverage as alpha, pictographs have inked pixels of other colours.
    static bool glyph_has_colour(const ImFontGlyph& glyph) {
        const int x0 = static_cast<int>(glyph.U0 * width_);
        const int x1 = static_cast<int>(glyph.U1 * width_);
        const int y0 = static_cast<int>(glyph.V0 * height_);
        const int y1 = static_cast<int>(glyph.V1 * height_);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = pixels_ + (static_cast<std::size_t>(y) * width_ + x) * 4;
                if (p[3] > 128 && (p[0] < 250 || p[1] < 250 || p[2] < 250)) return true;
            }
        }
        return false;
    }

    static ImFontAtlas* atlas_;
    static FontAtlasBuild* build_;
    static unsigned char* pixels_;
    static int width_;
    static int height_;
};

ImFontAtlas* FontsTest::atlas_ = nullptr;
FontAtlasBuild* FontsTest::build_ = nullptr;
unsigned char* FontsTest::pixels_ = nullptr;
int FontsTest::width_ = 0;
int FontsTest::height_ = 0;

TEST_F(FontsTest, BuildsWithTheStandardSizeFirst) {
    ASSERT_TRUE(*build_) << build_->error;
    EXPECT_EQ(atlas_->Fonts[0], font(FontFace::Regular, default_font_size));
    EXPECT_EQ(atlas_->Fonts[0]->FontSize, default_font_size);
}

TEST_F(FontsTest, GivesTheNearestLoadedSize) {
    struct Case {
        FontFace face;
        float asked;
        float given;
    };
    const Case cases[] = {
        {FontFace::Regular, 36.0f, 36.0f}, {FontFace::Regular, 12.4f, 12.0f},
        {FontFace::Regular, 4.0f, 9.0f},   {FontFace::Regular, 80.0f, 36.0f},
        {FontFace::Bold, 13.0f, 13.0f},    {FontFace::Bold, 35.0f, 36.0f},
        {FontFace::Mono, 22.0f, 22.0f},    {FontFace::Mono, 13.0f, 13.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        const ImFont* f = font(c.face, c.asked);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->FontSize, c.given);
    }
    EXPECT_NE(font(FontFace::Regular, 13.0f), font(FontFace::Bold, 13.0f));
    EXPECT_NE(font(FontFace::Regular, 13.0f), font(FontFace::Mono, 13.0f));
}

TEST_F(FontsTest, EveryFaceAndSizeDrawsFrenchAndTheSelector) {
    const char32_t wanted[] = {U'é', U'è', U'ê', U'à', U'â', U'ç', U'î',  U'ô', U'É',
                               U'Ê', U'Ô', U'×', U'±', U'œ', U'’', U'…',  U'−', U'▼',
                               U'★', U'●', U'■', U'▶', U'ℹ', U'⌨', 0xFE0F};
    for (FontFace face : {FontFace::Regular, FontFace::Bold, FontFace::Mono}) {
        for (float size : font_sizes(face)) {
            const ImFont* f = font(face, size);
            ASSERT_NE(f, nullptr);
            for (char32_t c : wanted) {
                EXPECT_NE(f->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr)
                    << "face " << static_cast<int>(face) << " size " << size << " U+" << std::hex
                    << static_cast<unsigned>(c);
            }
        }
    }
}

// The atlas's height is not a power of two, so k / height is not a float for every texel k:
// each glyph corner is the float that, multiplied by the atlas's size as a renderer does, gives
// its texel back, not one a hair short that SDL's software renderer truncates to the texel before.
TEST_F(FontsTest, EveryGlyphCornerMultipliesBackToItsWholeTexel) {
    ASSERT_TRUE(*build_) << build_->error;
    const auto lands = [](float coordinate, int size) {
        const float texel = coordinate * static_cast<float>(size);
        return static_cast<float>(static_cast<int>(texel)) == std::round(texel);
    };
    int corners = 0;
    for (const ImFont* f : atlas_->Fonts) {
        for (const ImFontGlyph& glyph : f->Glyphs) {
            if (!glyph.Visible) continue;
            SCOPED_TRACE(testing::Message()
                         << "font " << f->FontSize << " U+" << std::hex << glyph.Codepoint);
            EXPECT_TRUE(lands(glyph.U0, width_) && lands(glyph.U1, width_));
            EXPECT_TRUE(lands(glyph.V0, height_) && lands(glyph.V1, height_))
                << glyph.V0 * static_cast<float>(height_) << " "
                << glyph.V1 * static_cast<float>(height_);
            corners += 4;
        }
    }
    EXPECT_GT(corners, 1000);
}

TEST_F(FontsTest, PictographsAreColouredGlyphsOfTheLineHeight) {
    if (!locate_font(FontRole::ColorEmoji)) GTEST_SKIP() << "no colour emoji font installed";
    for (float size : {9.0f, 13.0f, 36.0f}) {
        const ImFont* f = font(FontFace::Regular, size);
        for (char32_t c : color_emoji_codepoints()) {
            SCOPED_TRACE(static_cast<unsigned>(c));
            const ImFontGlyph* glyph = f->FindGlyphNoFallback(static_cast<ImWchar>(c));
            ASSERT_NE(glyph, nullptr);
            EXPECT_TRUE(glyph->Colored);
            EXPECT_LE(glyph->Y1 - glyph->Y0, size);
            EXPECT_GT(glyph->Y1 - glyph->Y0, size * 0.8f);
            EXPECT_TRUE(glyph_has_colour(*glyph));
        }
    }
}

TEST_F(FontsTest, LettersAreNotColoured) {
    const ImFontGlyph* glyph = font(FontFace::Bold, 18.0f)->FindGlyphNoFallback(U'É');
    ASSERT_NE(glyph, nullptr);
    EXPECT_FALSE(glyph->Colored);
    EXPECT_FALSE(glyph_has_colour(*glyph));
}

// Where no text font is installed (a bare Wine prefix), ImGui's own font stands in at each
// size the windows use: the big frequency digits stay big and no glyph is drawn scaled.
TEST(BuiltinFonts, EverySizeOfEveryFaceIsRasterisedAtThatSize) {
    ImFontAtlas atlas;
    build_builtin_font_atlas(atlas);
    ASSERT_TRUE(atlas.IsBuilt());
    EXPECT_EQ(atlas.Fonts[0]->FontSize, default_font_size);
    for (FontFace face : {FontFace::Regular, FontFace::Bold, FontFace::Mono}) {
        for (float size : font_sizes(face)) {
            const ImFont* found = font(face, size);
            ASSERT_NE(found, nullptr) << static_cast<int>(face) << " " << size;
            EXPECT_EQ(found->FontSize, size) << static_cast<int>(face);
            EXPECT_NE(found->FindGlyphNoFallback(U'8'), nullptr) << size;
        }
    }
}

} // namespace
} // namespace kovarel
