// Every text of every window drawn at the size its glyphs were rasterised at, in every theme,
// with the console's own fonts: each glyph's quad is as large on screen as its glyph in the
// atlas, on whole pixels. A glyph shrunk, stretched or moved between pixels is sampled between
// texels: a renderer that samples without filtering drops or doubles whole texel columns (an
// "I", an "i", a "." vanish) where GL blurs them. And each glyph's texture corners, multiplied
// out by the atlas's size in float, land on the whole texels they name: SDL's software renderer
// truncates them, and a corner a hair short of its texel is copied from the texel before.
#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

#include "draw_contrast.h"
#include "every_window_scene.h"
#include "platform/gui/fonts/fonts.h"

namespace kovarel {
namespace {

// A scale this close to 1 is float rounding of positions far from the origin.
constexpr float one_to_one_tolerance = 1e-3f;

const char* face_name(FontFace face) {
    switch (face) {
    case FontFace::Regular:
        return "regular";
    case FontFace::Bold:
        return "bold";
    case FontFace::Mono:
        return "mono";
    }
    return "?";
}

bool one_to_one(ImVec2 scale) {
    return std::fabs(scale.x - 1.0f) <= one_to_one_tolerance &&
           std::fabs(scale.y - 1.0f) <= one_to_one_tolerance;
}

// ---- The reader, on texts whose sizes are known ----

TEST(DrawnGlyphScale, ATextDrawnAtItsFontsSizeIsOneToOneAndAnotherSizeIsNot) {
    HeadlessHost host({400.0f, 200.0f});
    host.frame([] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(400, 200));
        ImGui::Begin("w", nullptr, ImGuiWindowFlags_NoDecoration);
        ImFont* font = ImGui::GetFont();
        ImDrawList& draw = *ImGui::GetWindowDrawList();
        draw.AddText(font, font->FontSize, ImVec2(10.3f, 10.6f), IM_COL32_WHITE, "At size");
        draw.AddText(font, font->FontSize * 11.0f / 13.0f, ImVec2(10, 40), IM_COL32_WHITE,
                     "Shrunk");
        draw.AddText(font, font->FontSize * 2.0f, ImVec2(10, 70), IM_COL32_WHITE, "Doubled");
        ImGui::End();
    });
    ImGui::SetCurrentContext(host.window(HeadlessHost::root)->context);
    const auto texts = drawn_texts(*ImGui::GetDrawData(), *ImGui::GetIO().Fonts, {0, 0, 0});
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "At size");
    EXPECT_TRUE(one_to_one(texts[0].scale)) << texts[0].scale.x << " x " << texts[0].scale.y;
    EXPECT_EQ(texts[1].text, "Shrunk");
    EXPECT_NEAR(texts[1].scale.x, 11.0f / 13.0f, 1e-3f);
    EXPECT_NEAR(texts[1].scale.y, 11.0f / 13.0f, 1e-3f);
    EXPECT_EQ(texts[2].text, "Doubled");
    EXPECT_NEAR(texts[2].scale.x, 2.0f, 1e-3f);
}

TEST(DrawnGlyphTexels, AGlyphCornerAHairShortOfItsTexelIsFound) {
    HeadlessHost host({400.0f, 200.0f});
    ImGui::SetCurrentContext(host.window(HeadlessHost::root)->context);
    ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
    ImFontGlyph* shortened = const_cast<ImFontGlyph*>(font->FindGlyphNoFallback(U'W'));
    ASSERT_NE(shortened, nullptr);
    // One float below its texel, as k / 1208 is for many k.
    const float packed = shortened->V1;
    shortened->V1 = std::nextafter(packed, 0.0f);
    host.frame([font] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(400, 200));
        ImGui::Begin("w", nullptr, ImGuiWindowFlags_NoDecoration);
        ImDrawList& draw = *ImGui::GetWindowDrawList();
        draw.AddText(font, font->FontSize, ImVec2(10, 10), IM_COL32_WHITE, "Whole");
        draw.AddText(font, font->FontSize, ImVec2(10, 40), IM_COL32_WHITE, "hole");
        ImGui::End();
    });
    ImGui::SetCurrentContext(host.window(HeadlessHost::root)->context);
    const auto texts = drawn_texts(*ImGui::GetDrawData(), *ImGui::GetIO().Fonts, {0, 0, 0});
    shortened->V1 = packed;
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "Whole");
    EXPECT_GT(texts[0].texel_shortfall, 0.0f);
    EXPECT_LT(texts[0].texel_shortfall, 1e-3f);
    EXPECT_EQ(texts[1].text, "hole");
    EXPECT_EQ(texts[1].texel_shortfall, 0.0f);
}

// ---- Every window, every theme, the console's fonts ----

class GlyphRaster : public EveryWindowScene, public ::testing::WithParamInterface<Theme> {
  protected:
    GlyphRaster() : EveryWindowScene("glyphs_" + std::to_string(static_cast<int>(GetParam()))) {
        host.rebuild_fonts([this](ImFontAtlas& atlas) { built = build_font_atlas(atlas); });
        // The windows' requests, and the size each got: one not in the atlas is drawn at
        // another size than the window asked for.
        font = [this](FontFace face, float size) {
            ImFont* chosen = kovarel::font(face, size);
            if (chosen != nullptr && chosen->FontSize != size)
                sizes_not_baked[{static_cast<int>(face), size}] = chosen->FontSize;
            return chosen;
        };
    }

    // The texts of one window's last frame whose glyphs are not drawn 1:1.
    void check(const std::string& window, std::ostringstream& failures) {
        HeadlessHost::Window* w = host.window(window);
        ASSERT_TRUE(w && (w->visible || window == HeadlessHost::root)) << window;
        ImGuiContext* previous = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(w->context);
        const auto texts = drawn_texts(*ImGui::GetDrawData(), *ImGui::GetIO().Fonts, {0, 0, 0});
        ImGui::SetCurrentContext(previous);
        EXPECT_GT(texts.size(), 0u) << window << " drew no text";
        for (const DrawnText& text : texts) {
            drawn += text.text + "\n";
            drawn_in[window].push_back(text.text);
            if (!one_to_one(text.scale))
                failures << "  " << window << ": \"" << text.text << "\" drawn at " << text.scale.x
                         << " x " << text.scale.y << " of its glyphs' size\n";
            if (text.off_grid > one_to_one_tolerance)
                failures << "  " << window << ": \"" << text.text << "\" has a glyph "
                         << text.off_grid << " px off the pixel grid\n";
            if (text.texel_shortfall > 0.0f)
                failures << "  " << window << ": \"" << text.text << "\" has a glyph corner "
                         << text.texel_shortfall << " texel short of its texel\n";
        }
    }

    FontAtlasBuild built;
    std::map<std::pair<int, float>, float> sizes_not_baked;   // (face, asked) -> size given
    std::string drawn;                                        // every text checked, one a line
    std::map<std::string, std::vector<std::string>> drawn_in; // window -> its texts
};

TEST_P(GlyphRaster, EveryGlyphOfEveryWindowMapsAtlasTexelsOneToOne) {
    ASSERT_TRUE(built) << "the console's fonts are needed: " << built.error;
    start_scene(GetParam());
    std::ostringstream failures;
    check(HeadlessHost::root, failures);
    for (const WindowEntry& w : window_catalogue())
        check(std::string(w.name), failures);
    // Drawn in the console's faces: letters and pictographs the stand-in font lacks (a colour
    // pictograph is a text of its own), and the buttons' labels.
    for (const char* text : {"📂", "Menu Principal", "NOISE BLANKER", "TUNER INT.", "FIL1",
                             "■ ARRÊTER LA BOUCLE", "MÉTROLOGIE"})
        EXPECT_NE(drawn.find(text), std::string::npos) << text << " not among:\n" << drawn;
    // A symbol the atlas lacks is drawn as its fallback glyph, read as "?".
    const std::vector<std::string>& menu = drawn_in["menu_window"];
    EXPECT_NE(std::find(menu.begin(), menu.end(), "⌨ Manipulateur CW"), menu.end())
        << "the menu's entries: " << ::testing::PrintToString(menu);
    EXPECT_TRUE(failures.str().empty())
        << theme_menu_label(GetParam()) << ", texts not drawn 1:1 from the atlas:\n"
        << failures.str();
    for (const auto& [asked, given] : sizes_not_baked)
        ADD_FAILURE() << "the " << face_name(static_cast<FontFace>(asked.first))
                      << " face asked at " << asked.second << " px is not in the atlas; it drew at "
                      << given << " px";
}

INSTANTIATE_TEST_SUITE_P(AllThemes, GlyphRaster, ::testing::ValuesIn(all_themes),
                         [](const ::testing::TestParamInfo<Theme>& info) {
                             return std::string(theme_settings_name(info.param));
                         });

} // namespace
} // namespace kovarel
