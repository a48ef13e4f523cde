// The spectrum's markers in a running console: which memories, broadcasts and spots the span
// shows, what a click on each sends to the transceiver, read as CI-V bytes, and where their
// labels, their counts and the cursor's frequency are drawn.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "console_fixture.h"
#include "draw_contrast.h"
#include "gui/scope/spectrum_overlays.h"
#include "gui/station/station_lists.h"
#include "gui/station/station_tuning.h"
#include "wire_frames.h"

namespace kovarel {
namespace {

using namespace std::chrono_literals;

MemoryRecord memory(std::int32_t id, std::string name, std::uint64_t hz, OperatingMode mode,
                    bool is_data = false, std::uint8_t filter = 1, std::uint8_t preamp = 0) {
    return {id, "Cat", std::move(name), hz, mode, is_data, filter, preamp};
}

EibiEntry broadcast(std::string station, std::uint64_t hz, std::string time) {
    return {std::move(station), std::move(time), "F", "Eu", hz};
}

struct Shown {
    MarkerKind kind;
    std::uint64_t hz;
    std::string label;
    bool operator==(const Shown&) const = default;
};

std::vector<Shown> shown(const std::vector<SpectrumMarker>& markers) {
    std::vector<Shown> out;
    for (const SpectrumMarker& m : markers)
        out.push_back({m.kind, m.hz, m.label});
    return out;
}

class SpectrumOverlays : public ConsoleFixture {
  protected:
    // The dial at 6 010 kHz with a 50 kHz span (5 985-6 035 kHz), at 12:00 UTC.
    void start_on_shortwave() {
        station.store->memories = {
            memory(1, "Outside", 5'900'000, OperatingMode::Am),
            memory(2, "Mem B", 6'030'000, OperatingMode::Am),
            memory(3, "Mem A", 5'990'000, OperatingMode::Usb, true, 2, 1),
        };
        station.store->eibi = {
            broadcast("Radio Later", 6'000'000, "1400-1500"),
            broadcast("Radio Now", 6'020'000, "1100-1300"),
            broadcast("Radio Now", 6'020'000, "1000-1300"), // the same station, another target
            broadcast("Radio Night", 6'005'000, "2300-1201"),
            broadcast("Far Away", 6'100'000, "0000-2400"),
        };
        station.utc_seconds = 12 * 3600;
        station.table["frequency_a"] = "6010000";
        start();
        app->desktop.window(WindowId::Scope).shown = true;
        frames(3);
        wait_for_schedule();
    }
    void wait_for_schedule() {
        take_span_schedule(*app);
        frames(1);
    }
    // The dial at 14 074 kHz (FT8) with a 50 kHz span (14 049-14 099 kHz), the spectrum shown,
    // and these cluster spots arrived now.
    void start_on_ft8(const std::vector<std::pair<std::uint64_t, std::string>>& spots) {
        station.table["frequency_a"] = "14074000";
        station.table["scope_span"] = "50000";
        start();
        for (const auto& [hz, call] : spots)
            app->cluster.spots.add(DxSpot{{}, hz, call, "F5XYZ", "FT8"}, app->now());
        app->desktop.window(WindowId::Scope).shown = true;
        frames(3);
    }
    // The texts the spectrum window drew in its last frame, tooltips included.
    std::vector<DrawnText> scope_texts() {
        ImGuiContext* previous = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(host.window("scope_window")->context);
        auto texts = drawn_texts(*ImGui::GetDrawData(), *ImGui::GetIO().Fonts, {0, 0, 0});
        ImGui::SetCurrentContext(previous);
        return texts;
    }
    static const DrawnText* text_named(const std::vector<DrawnText>& texts,
                                       const std::string& wanted) {
        for (const DrawnText& t : texts)
            if (t.text == wanted) return &t;
        return nullptr;
    }
    // The quads the spectrum window drew with the font atlas in its last frame: glyphs, and
    // fills (which sample the atlas' white texel).
    struct AtlasQuad {
        ImRect rect;
        ImU32 colour;
        bool glyph;
    };
    std::vector<AtlasQuad> atlas_quads() {
        ImGuiContext* previous = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(host.window("scope_window")->context);
        const ImDrawData& data = *ImGui::GetDrawData();
        const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
        std::vector<AtlasQuad> quads;
        for (int l = 0; l < data.CmdListsCount; ++l) {
            const ImDrawList& list = *data.CmdLists[l];
            for (const ImDrawCmd& cmd : list.CmdBuffer) {
                if (cmd.TextureId != atlas.TexID) continue;
                for (unsigned i = 0; i + 6 <= cmd.ElemCount; i += 6) {
                    ImRect rect(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
                    ImRect uv = rect;
                    const ImDrawVert* first = nullptr;
                    for (unsigned k = 0; k < 6; ++k) {
                        const ImDrawVert& v =
                            list.VtxBuffer[cmd.VtxOffset + list.IdxBuffer[cmd.IdxOffset + i + k]];
                        if (!first) first = &v;
                        rect.Add(v.pos);
                        uv.Add(v.uv);
                    }
                    quads.push_back({rect, first->col, uv.GetWidth() > 0.0f});
                }
            }
        }
        ImGui::SetCurrentContext(previous);
        return quads;
    }
    static std::string all_of(const std::vector<DrawnText>& texts) {
        std::string joined;
        for (const DrawnText& t : texts)
            joined += t.text + "\n";
        return joined;
    }
};

TEST_F(SpectrumOverlays,
       SpotTwoKilohertzAboveTheDialIsNamedBesideItsTickAndTheCursorTextIsAtTheFoot) {
    start_on_ft8({{14'076'000, "DL1ABC"}});
    const std::optional<ImRect> plot = host.find_item("scope_window", "##spectrum_plot");
    ASSERT_TRUE(plot);
    const auto texts = scope_texts();
    const DrawnText* spot = text_named(texts, "DL1ABC");
    ASSERT_TRUE(spot) << "the spot's label is drawn; drawn:\n" << all_of(texts);
    const float tick_x = plot->Min.x + plot->GetWidth() * 27.0f / 50.0f;
    EXPECT_NEAR(spot->first_glyph.x, tick_x, 40.0f) << "beside its tick";
    EXPECT_LT(spot->first_glyph.y, plot->Min.y + 20.0f) << "on the first row";
    for (const DrawnText& t : texts)
        EXPECT_NE(t.text.front(), '+') << "nothing is left out: " << t.text;
    // Nothing covers the dial's "▼": no glyph of another text, no label's band.
    const auto quads = atlas_quads();
    const ImU32 centre_marker_colour = IM_COL32(0, 230, 118, 255);
    const auto marker = std::find_if(quads.begin(), quads.end(), [&](const AtlasQuad& q) {
        return q.glyph && q.colour == centre_marker_colour && q.rect.Min.y < plot->Min.y + 20.0f &&
               std::fabs(q.rect.GetCenter().x - plot->GetCenter().x) < 6.0f;
    });
    ASSERT_NE(marker, quads.end()) << "the dial's marker is drawn";
    for (auto q = quads.begin(); q != quads.end(); ++q) {
        if (q == marker || !q->rect.Overlaps(marker->rect)) continue;
        const bool band_or_glyph = q->glyph || (q->colour >> IM_COL32_A_SHIFT) == 170;
        EXPECT_FALSE(band_or_glyph) << "over the dial's marker: a quad at " << q->rect.Min.x << ","
                                    << q->rect.Min.y << " of colour " << std::hex << q->colour;
    }
    const DrawnText* cursor = text_named(texts, "14.0740 MHz");
    ASSERT_TRUE(cursor) << all_of(texts);
    EXPECT_GT(cursor->first_glyph.y, plot->Max.y - 14.0f) << "at the plot's foot";
    EXPECT_LT(cursor->first_glyph.y, plot->Max.y);
}

TEST_F(SpectrumOverlays, CountStandsBesideItsTicksListsThemWhenHoveredAndAPressOnItDoesNotTune) {
    const std::vector<std::string> calls{"AA1AAA", "BB2BBB", "CC3CCC", "DD4DDD", "EE5EEE"};
    std::vector<std::pair<std::uint64_t, std::string>> spots;
    for (const std::string& call : calls)
        spots.emplace_back(14'080'000, call);
    start_on_ft8(spots);
    const std::optional<ImRect> plot = host.find_item("scope_window", "##spectrum_plot");
    ASSERT_TRUE(plot);
    const auto texts = scope_texts();
    std::vector<std::string> unnamed;
    for (const std::string& call : calls)
        if (!text_named(texts, call)) unnamed.push_back(call);
    EXPECT_EQ(unnamed.size(), 2u) << "three rows of labels on one tick:\n" << all_of(texts);
    const DrawnText* count = text_named(texts, "+" + std::to_string(unnamed.size()));
    ASSERT_TRUE(count) << all_of(texts);
    const float tick_x = plot->Min.x + plot->GetWidth() * 31.0f / 50.0f;
    EXPECT_NEAR(count->first_glyph.x, tick_x, 50.0f) << "beside the ticks it counts";

    host.hover("scope_window", {count->first_glyph.x, count->first_glyph.y});
    frames(2);
    const std::string hovered = all_of(scope_texts());
    for (const std::string& call : unnamed)
        EXPECT_NE(hovered.find(call), std::string::npos) << call << " listed; drawn:\n" << hovered;
    EXPECT_NE(hovered.find("14.0800 MHz"), std::string::npos) << hovered;

    const ImVec2 on_count = count->first_glyph;
    auto& input = host.window("scope_window")->input;
    input.push_back([on_count](ImGuiIO& io) {
        io.MousePos = on_count;
        io.MouseDown[0] = true;
    });
    input.push_back([](ImGuiIO& io) { io.MouseDown[0] = false; });
    frames(3);
    EXPECT_EQ(app->radio.frequency_hz, 14'074'000u) << "the count is not a place to tune to";
}

TEST_F(SpectrumOverlays, SpanShowsItsMemoriesThenSpotsThenTheBroadcastsOnTheAirNow) {
    start_on_shortwave();
    const SpotOnPlot spots[] = {
        {6'015'000, "NEW1", 0.0f}, {6'200'000, "FAR", 0.0f}, {5'995'000, "OLD1", 0.5f}};
    const std::vector<SpectrumMarker> markers =
        spectrum_markers(app->scope, app->station, *app, spots);
    EXPECT_EQ(shown(markers), (std::vector<Shown>{
                                  {MarkerKind::Memory, 5'990'000, "Mem A"},
                                  {MarkerKind::Memory, 6'030'000, "Mem B"},
                                  {MarkerKind::Spot, 6'015'000, "NEW1"},
                                  {MarkerKind::Spot, 5'995'000, "OLD1"},
                                  {MarkerKind::Broadcast, 6'005'000, "Radio Night"},
                                  {MarkerKind::Broadcast, 6'020'000, "Radio Now"},
                              }));
    EXPECT_FLOAT_EQ(markers[2].opacity, 1.0f);
    EXPECT_LT(markers[3].opacity, markers[2].opacity) << "an older spot fades";

    station.utc_seconds = 12 * 3600 + 2 * 60; // 12:02: "2300-1201" has ended
    EXPECT_EQ(shown(spectrum_markers(app->scope, app->station, *app, {})),
              (std::vector<Shown>{{MarkerKind::Memory, 5'990'000, "Mem A"},
                                  {MarkerKind::Memory, 6'030'000, "Mem B"},
                                  {MarkerKind::Broadcast, 6'020'000, "Radio Now"}}));

    app->scope.settings.show_memories = false;
    EXPECT_EQ(shown(spectrum_markers(app->scope, app->station, *app, {})),
              (std::vector<Shown>{{MarkerKind::Broadcast, 6'020'000, "Radio Now"}}));
    app->scope.settings.show_memories = true;
    app->scope.settings.show_eibi = false;
    EXPECT_EQ(spectrum_markers(app->scope, app->station, *app, {}).size(), 2u);
}

TEST_F(SpectrumOverlays, ScheduleOfAnotherSpanIsNotShownUntilItsOwnAnswerCame) {
    start_on_shortwave();
    app->radio.frequency_hz = 6'090'000; // 6 065-6 115 kHz: "Far Away" is there
    app->radio.active_vfo().frequency_hz = 6'090'000;
    const auto stale = spectrum_markers(app->scope, app->station, *app, {});
    for (const SpectrumMarker& m : stale)
        EXPECT_NE(m.kind, MarkerKind::Broadcast) << m.label << ": the old span's schedule";
    frames(1); // the frame asks for the new span
    wait_for_schedule();
    EXPECT_EQ(shown(spectrum_markers(app->scope, app->station, *app, {})),
              (std::vector<Shown>{{MarkerKind::Broadcast, 6'100'000, "Far Away"}}));
}

TEST_F(SpectrumOverlays, ScheduleIsReadAgainAfterAnImportRefreshedTheStationLists) {
    start_on_shortwave();
    FrequencyWindow asked_before = *app->scope.overlays.asked;
    const std::uint64_t seen = app->scope.overlays.refreshes_seen;
    frames(2);
    EXPECT_EQ(app->scope.overlays.refreshes_seen, seen) << "nothing changed: nothing asked";
    refresh_station_lists(app->station, *app); // what the end of a download or a CSV import does
    frames(1);
    EXPECT_EQ(app->scope.overlays.refreshes_seen, app->station.lists_refreshes);
    EXPECT_NE(app->scope.overlays.refreshes_seen, seen) << "asked again for the same span";
    EXPECT_EQ(*app->scope.overlays.asked, asked_before);
}

TEST_F(SpectrumOverlays, ClickOnAMarkerSendsTheExactCommands) {
    start_on_shortwave();
    go_on_line();
    const std::vector<SpectrumMarker> in_span =
        spectrum_markers(app->scope, app->station, *app, {});
    const auto marker_named = [&](const std::string& label) {
        for (const SpectrumMarker& m : in_span)
            if (m.label == label) return m;
        ADD_FAILURE() << label << " not in the span";
        return SpectrumMarker{};
    };
    // A spot's click uses its frequency only.
    const auto spot = [](std::uint64_t hz) { return SpectrumMarker{hz, "DX", MarkerKind::Spot}; };
    const struct {
        const char* name;
        SpectrumMarker marker;
        std::vector<std::string> frames;
    } cases[] = {
        {"a memory: its own mode, data flag, filter and preamplifier",
         marker_named("Mem A"),
         {"FE FE 94 E0 05 00 00 99 05 00 FD", "FE FE 94 E0 06 01 02 FD",
          "FE FE 94 E0 1A 06 01 02 FD", "FE FE 94 E0 16 02 01 FD"}},
        {"a broadcast: AM, the filter and data flag as they are",
         marker_named("Radio Now"),
         {"FE FE 94 E0 05 00 00 02 06 00 FD", "FE FE 94 E0 06 02 02 FD",
          "FE FE 94 E0 1A 06 01 02 FD"}},
        {"a spot in a CW segment: CW, data off",
         spot(14'025'000),
         {"FE FE 94 E0 05 00 50 02 14 00 FD", "FE FE 94 E0 06 03 02 FD",
          "FE FE 94 E0 1A 06 00 00 FD"}},
        {"a spot in a digital segment: USB with the data mode",
         spot(14'074'000),
         {"FE FE 94 E0 05 00 40 07 14 00 FD", "FE FE 94 E0 06 01 02 FD",
          "FE FE 94 E0 1A 06 01 02 FD"}},
        {"a phone spot below 10 MHz: LSB, data off",
         spot(7'150'000),
         {"FE FE 94 E0 05 00 00 15 07 00 FD", "FE FE 94 E0 06 00 02 FD",
          "FE FE 94 E0 1A 06 00 00 FD"}},
    };
    for (const auto& c : cases) {
        clock->advance(1s);
        tune_to_marker(app->station, *app, band_plan_region(app->scope.settings), c.marker);
        EXPECT_EQ(app->radio.frequency_hz, c.marker.hz) << c.name;
        EXPECT_EQ(wire_frames(sent_commands()), c.frames) << c.name;
        frames(2); // the frame's frequency throttle has nothing more to send
        EXPECT_TRUE(sent_commands().empty()) << c.name;
    }
}

TEST_F(SpectrumOverlays, PressOnAMarkersLabelRecallsItAndTheDragAfterDoesNotSweep) {
    start_on_shortwave();
    go_on_line();
    clock->advance(1s);
    frames(3);
    const std::optional<ImRect> plot = host.find_item("scope_window", "##spectrum_plot");
    ASSERT_TRUE(plot);
    // "Mem A" at 5 990 kHz: a tenth of the way across 5 985-6 035 kHz; its label on the top row.
    const ImVec2 on_label(plot->Min.x + plot->GetWidth() * 0.1f, plot->Min.y + 5.0f);
    auto& input = host.window("scope_window")->input;
    input.push_back([on_label](ImGuiIO& io) { io.MousePos = on_label; });
    input.push_back([](ImGuiIO& io) { io.MouseDown[0] = true; });
    input.push_back([plot](ImGuiIO& io) { io.MousePos.x = plot->GetCenter().x; });
    input.push_back([](ImGuiIO& io) { io.MouseDown[0] = false; });
    frames(6);
    EXPECT_EQ(app->radio.frequency_hz, 5'990'000u) << "the memory, not the pointer's frequency";
    EXPECT_EQ(app->radio.active_vfo(), (VfoState{5'990'000, OperatingMode::Usb, 2, true}));
    EXPECT_EQ(
        wire_frames(sent_commands()),
        (std::vector<std::string>{"FE FE 94 E0 05 00 00 99 05 00 FD", "FE FE 94 E0 06 01 02 FD",
                                  "FE FE 94 E0 1A 06 01 02 FD", "FE FE 94 E0 16 02 01 FD"}));

    // Below the label row the plot tunes to the pointer as before.
    clock->advance(1s);
    frames(2);
    const ImVec2 below(plot->Min.x + plot->GetWidth() * 0.1f, plot->GetCenter().y);
    input.push_back([below](ImGuiIO& io) {
        io.MousePos = below;
        io.MouseDown[0] = true;
    });
    input.push_back([](ImGuiIO& io) { io.MouseDown[0] = false; });
    frames(3);
    EXPECT_NE(app->radio.frequency_hz, 5'990'000u);
    EXPECT_EQ(app->radio.mode, OperatingMode::Usb) << "the plot keeps the mode";
}

TEST_F(SpectrumOverlays, SettingsChooseTheRegionAndTheKindsShownAndAreSavedAtOnce) {
    start_on_shortwave();
    ASSERT_TRUE(host.click("scope_window", "⚙ Réglages Cascade & Couleurs"));
    frames(3);
    ASSERT_TRUE(host.click("scope_window", "##band_plan_region_cb"));
    frames(3);
    ASSERT_TRUE(host.click("scope_window", "Région 2 IARU"));
    frames(3);
    EXPECT_EQ(app->scope.settings.band_plan_region, 2);
    EXPECT_EQ(station.table["scope_band_plan_region"], "2");

    ASSERT_TRUE(host.click("scope_window", "Marqueurs des mémoires"));
    frames(3);
    EXPECT_FALSE(app->scope.settings.show_memories);
    EXPECT_EQ(station.table["scope_show_memories"], "0");
    for (const SpectrumMarker& m : spectrum_markers(app->scope, app->station, *app, {}))
        EXPECT_NE(m.kind, MarkerKind::Memory) << m.label;

    ASSERT_TRUE(host.click("scope_window", "Marqueurs EiBi (stations en ondes)"));
    frames(3);
    EXPECT_FALSE(app->scope.settings.show_eibi);
    EXPECT_TRUE(spectrum_markers(app->scope, app->station, *app, {}).empty());
}

TEST_F(SpectrumOverlays, RegionSettingChoosesTheSpotsMode) {
    start_on_shortwave();
    app->scope.settings.band_plan_region = 1;
    tune_to_spot(app->station, *app, band_plan_region(app->scope.settings),
                 7'041'000); // Region 1: narrow-band digital
    EXPECT_EQ(app->radio.mode, OperatingMode::Usb);
    EXPECT_TRUE(app->radio.data_mode);
    EXPECT_TRUE(app->radio.active_vfo().data_mode);
    app->scope.settings.band_plan_region = 2;
    tune_to_spot(app->station, *app, band_plan_region(app->scope.settings),
                 7'041'000); // Region 2: all modes, voice below 10 MHz
    EXPECT_EQ(app->radio.mode, OperatingMode::Lsb);
    EXPECT_FALSE(app->radio.data_mode);
}

} // namespace
} // namespace kovarel
