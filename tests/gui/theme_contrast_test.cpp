// Every text of every window readable in every theme: each window drawn with representative
// content (on line, a memory, a broadcast on the air at the dial; receiving, then with the call
// launcher running), its frame read back glyph by glyph against what lies under each glyph.
#include <sstream>

#include "draw_contrast.h"
#include "every_window_scene.h"
#include "gui/widgets/apply_theme.h"

namespace kovarel {
namespace {

// ---- The reader itself, on a frame whose colours are known ----

TEST(DrawContrast, RatioFollowsTheWcagFormula) {
    EXPECT_NEAR(contrast_ratio({0, 0, 0}, {255, 255, 255}), 21.0, 1e-9);
    EXPECT_NEAR(contrast_ratio({255, 255, 255}, {0, 0, 0}), 21.0, 1e-9);
    EXPECT_NEAR(contrast_ratio({118, 118, 118}, {255, 255, 255}), 4.54, 0.01);
    EXPECT_NEAR(contrast_ratio({100, 200, 255}, {244, 245, 247}), 1.71, 0.01);
}

TEST(DrawContrast, TextIsReadAgainstTheFillsBeneathItOrTheClearColour) {
    HeadlessHost host({400.0f, 200.0f});
    host.frame([] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(400, 200));
        ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(0, 0, 0, 0));
        ImGui::Begin("w", nullptr, ImGuiWindowFlags_NoDecoration);
        ImGui::PopStyleColor();
        ImGui::TextColored(ImVec4(1, 1, 1, 1), "On the clear");
        const ImVec2 at = ImGui::GetCursorScreenPos();
        ImGui::GetWindowDrawList()->AddRectFilled(at, ImVec2(at.x + 200, at.y + 40),
                                                  IM_COL32(200, 0, 0, 255));
        ImGui::GetWindowDrawList()->AddRectFilled(at, ImVec2(at.x + 200, at.y + 20),
                                                  IM_COL32(0, 0, 255, 128));
        ImGui::TextColored(ImVec4(1, 1, 0, 1), "Over half blue");
        ImGui::Dummy(ImVec2(0, 6));
        ImGui::TextColored(ImVec4(1, 1, 0, 0.5f), "Over red");
        const ImVec2 image = ImGui::GetCursorScreenPos();
        ImGui::Image(reinterpret_cast<ImTextureID>(std::intptr_t{7}), ImVec2(100, 20));
        ImGui::SetCursorScreenPos(image);
        ImGui::TextUnformatted("On a picture");
        ImGui::BeginDisabled();
        ImGui::TextUnformatted("Disabled");
        ImGui::EndDisabled();
        ImGui::End();
    });
    ImGui::SetCurrentContext(host.window(HeadlessHost::root)->context);
    const auto texts = drawn_texts(*ImGui::GetDrawData(), *ImGui::GetIO().Fonts, {10, 20, 30});
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0].text, "On the clear");
    EXPECT_EQ(texts[0].under, (Rgb{10, 20, 30}));
    EXPECT_EQ(texts[0].colour, (Rgb{255, 255, 255}));
    EXPECT_EQ(texts[1].text, "Over half blue");
    EXPECT_EQ(texts[1].under, (Rgb{100, 0, 128}));
    EXPECT_EQ(texts[2].text, "Over red");
    EXPECT_EQ(texts[2].under, (Rgb{200, 0, 0}));
    EXPECT_EQ(texts[2].colour, (Rgb{228, 128, 0})) << "half-transparent yellow over red";
    EXPECT_NEAR(texts[2].ratio, contrast_ratio({228, 128, 0}, {200, 0, 0}), 1e-9);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(texts[i].over_picture) << i;
        EXPECT_EQ(texts[i].alpha, i == 2 ? 128 : 255) << i;
    }
    EXPECT_EQ(texts[3].text, "On a picture");
    EXPECT_TRUE(texts[3].over_picture);
    EXPECT_EQ(texts[4].text, "Disabled");
    EXPECT_FALSE(texts[4].over_picture);
    EXPECT_EQ(texts[4].alpha, static_cast<int>(255 * ImGui::GetStyle().DisabledAlpha + 0.5f));
}

TEST(DrawContrast, GlyphsPastTheirClipRectangleMarkTheirTextCut) {
    HeadlessHost host({400.0f, 200.0f});
    ImVec2 whole_at;
    host.frame([&whole_at] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(400, 200));
        ImGui::Begin("w", nullptr, ImGuiWindowFlags_NoDecoration);
        whole_at = ImGui::GetCursorScreenPos();
        ImGui::TextUnformatted("Whole");
        // Clipped through the middle of its line, then wholly left of its clip rectangle.
        const ImVec2 half = ImGui::GetCursorScreenPos();
        ImGui::PushClipRect(ImVec2(0, 0), ImVec2(400, half.y + 8.0f), true);
        ImGui::TextUnformatted("HALF");
        ImGui::PopClipRect();
        ImGui::PushClipRect(ImVec2(200, 0), ImVec2(400, 200), true);
        ImGui::TextUnformatted("Hidden");
        ImGui::PopClipRect();
        ImGui::End();
    });
    ImGui::SetCurrentContext(host.window(HeadlessHost::root)->context);
    const auto texts = drawn_texts(*ImGui::GetDrawData(), *ImGui::GetIO().Fonts, {0, 0, 0});
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "Whole");
    EXPECT_FALSE(texts[0].cut);
    const float line = ImGui::GetTextLineHeight();
    EXPECT_GE(texts[0].box.Min.x, whole_at.x);
    EXPECT_GE(texts[0].box.Min.y, whole_at.y);
    EXPECT_LE(texts[0].box.Max.y, whole_at.y + line);
    EXPECT_NEAR(texts[0].box.GetWidth(), ImGui::CalcTextSize("Whole").x, 2.0f);
    EXPECT_EQ(texts[1].text, "HALF");
    EXPECT_TRUE(texts[1].cut);
}

// ---- Every window, every theme ----

// No text is excused: the station lists' rows lit because of the dial, the main bar's labels,
// the meters' readings, the sliders' percentages, tags, stations off the air and hints are all
// read (the desktop's label under the bar has no room in the main window at its usual size, and
// is not drawn).
class ThemeContrast : public EveryWindowScene, public ::testing::WithParamInterface<Theme> {
  protected:
    ThemeContrast()
        : EveryWindowScene("contrast_" + std::to_string(static_cast<int>(GetParam()))) {}

    void start_receiving_scene() { EveryWindowScene::start_receiving_scene(GetParam()); }

    // The texts of one window's last frame that fall short.
    void check(const std::string& window, std::ostringstream& failures) {
        HeadlessHost::Window* w = host.window(window);
        ASSERT_TRUE(w && (w->visible || window == HeadlessHost::root)) << window;
        ImGuiContext* previous = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(w->context);
        const OpaqueColour clear = w->background.value_or(OpaqueColour{0, 0, 0});
        const auto texts =
            drawn_texts(*ImGui::GetDrawData(), *ImGui::GetIO().Fonts, {clear.r, clear.g, clear.b});
        const auto disabled =
            static_cast<std::uint8_t>(255 * ImGui::GetStyle().DisabledAlpha + 0.5f);
        ImGui::SetCurrentContext(previous);
        EXPECT_GT(texts.size(), 0u) << window << " drew no text";
        ++windows_checked;
        for (const DrawnText& text : texts) {
            drawn += text.text + "\n";
            const double needed = text.large ? 3.0 : 4.5;
            if (text.ratio >= needed) continue;
            // WCAG asks nothing of an inactive control's text; what a picture lies under
            // cannot be read from the draw list.
            if (text.alpha == disabled || text.over_picture) continue;
            failures << "  " << window << ": \"" << text.text << "\" (" << int(text.colour.r) << ","
                     << int(text.colour.g) << "," << int(text.colour.b) << ") on ("
                     << int(text.under.r) << "," << int(text.under.g) << "," << int(text.under.b)
                     << ") ratio " << text.ratio << " < " << needed << "\n";
        }
    }

    int windows_checked = 0;
    std::string drawn; // every text checked, one a line
};

TEST_P(ThemeContrast, EveryTextOfEveryWindowReads) {
    audio->devices = {"Speakers", "USB Audio CODEC"};
    start_receiving_scene();
    std::ostringstream failures;
    // Receiving, the S meter alone: its reading at rest and on a strong signal.
    for (const std::uint8_t raw : {std::uint8_t{1}, std::uint8_t{110}}) {
        ASSERT_TRUE(link.reports.send(ev::Meter{0x02, raw}));
        frames(2);
        ASSERT_FALSE(app->radio.transmitting);
        const std::size_t before = drawn.size();
        check("mid_window", failures);
        EXPECT_NE(drawn.find(raw == 1 ? "\nS0\n" : "\nS8\n", before), std::string::npos)
            << int(raw);
    }
    start_call_loop();
    check(HeadlessHost::root, failures);
    for (const WindowEntry& w : window_catalogue()) {
        const std::size_t before = drawn.size();
        check(std::string(w.name), failures);
        const std::string texts = drawn.substr(before);
        // Transmitting: the four transmit meters' readings, and the sliders' percentages.
        if (w.id == WindowId::Mid) {
            for (const char* reading : {"\n0W\n", "\n1.0\n", "\n0%\n", "\n0dB\n"})
                EXPECT_NE(texts.find(reading), std::string::npos) << reading;
        }
        if (w.id == WindowId::Gains) {
            EXPECT_NE(texts.find("\n50 %\n"), std::string::npos);
        }
        if (w.id != WindowId::Scope) continue;
        // The spectrum's marker labels are among its texts: a memory's and a broadcast's, the
        // memories at the dial under the dial's marker, and the broadcast there, which finds no
        // row left, counted.
        for (const char* label : {"Mem span", "Air span", "Ham 20", "Ham 20 B", "+1"})
            EXPECT_NE(texts.find(label), std::string::npos) << label;
    }
    // The station panel's other tabs.
    for (const char* tab : {"MEM.", "EIBI"}) {
        ASSERT_TRUE(host.click("right_window", tab)) << tab;
        frames(3);
        check("right_window", failures);
    }
    // Away from every station: the probable stations' empty line.
    app->radio.frequency_hz = 9'000'000;
    app->station.nearby_eibi.clear();
    frames(3);
    check("right_window", failures);
    // The configuration window's network audio page of a live link: its figures and bars.
    app->link.model_index = 1; // the IC-705
    app->link.link_kind = LinkKind::Network;
    app->connection.network_audio = std::make_shared<net::NetworkAudio>(
        net::AudioFormat{}, net::AudioFormat{}, std::make_shared<TransmitGate>());
    frames(3);
    ASSERT_TRUE(host.click("config_window", "Audio réseau"));
    frames(3);
    const std::size_t before_audio = drawn.size();
    check("config_window", failures);
    for (const char* text : {"Audio réseau (IC-705)", "Débit reçu : mesure en cours", "Tampon : "})
        EXPECT_NE(drawn.find(text, before_audio), std::string::npos) << text;
    EXPECT_EQ(windows_checked, static_cast<int>(window_catalogue().size()) + 7);
    // The texts the light theme lost, among those checked (the default font draws "?" for
    // the symbols it lacks).
    for (const char* text :
         {"Radioamateurs HF", "Cibi (11m) & Pirate", "STATIONS PROBABLES (UTC",
          "Aucune station à ±2 kHz.", "BANDES ?", "? Réglages Cascade & Couleurs"})
        EXPECT_NE(drawn.find(text), std::string::npos) << text;
    EXPECT_TRUE(failures.str().empty())
        << theme_menu_label(GetParam()) << ", texts under 4.5:1 (3:1 when large):\n"
        << failures.str();
}

INSTANTIATE_TEST_SUITE_P(AllThemes, ThemeContrast, ::testing::ValuesIn(all_themes),
                         [](const ::testing::TestParamInfo<Theme>& info) {
                             return std::string(theme_settings_name(info.param));
                         });

} // namespace
} // namespace kovarel
