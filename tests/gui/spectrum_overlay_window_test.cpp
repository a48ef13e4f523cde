// The spectrum's markers in a running console: which memories, broadcasts and spots the span
// shows, and what a click on each sends to the transceiver, read as CI-V bytes.
#include "console_fixture.h"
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
};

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
