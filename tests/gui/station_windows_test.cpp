// The station windows driven frame by frame: band buttons, the memory tree, the EiBi tab with
// its download, the probable stations, the memory manager's form and the CSV window.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "comm/command_set.h"
#include "console_fixture.h"
#include "gui/station/station_text.h"
#include "gui/station/station_tuning.h"
#include "wire_frames.h"

namespace kovarel {
namespace {

using namespace std::chrono_literals;

constexpr const char* panel = "right_window";
constexpr const char* manager = "mem_manager_window";
constexpr const char* csv = "csv_window";

MemoryRecord memory(std::int32_t id, std::string category, std::string name, std::uint64_t hz,
                    OperatingMode mode = OperatingMode::Usb, bool is_data = false,
                    std::uint8_t filter = 1, std::uint8_t preamp = 0) {
    return {id, std::move(category), std::move(name), hz, mode, is_data, filter, preamp};
}

EibiEntry broadcast(std::string station, std::uint64_t hz, std::string time = "0000-2400") {
    return {std::move(station), std::move(time), "F", "Eu", hz};
}

class StationWindows : public ConsoleFixture {
  protected:
    void show(WindowId id, const char* name, Vec2f size) {
        app->desktop.window(id).shown = true;
        frames(2);
        host.resize(name, size);
        frames(3); // a new window takes the pointer from its second frame
    }
    void show_panel() { show(WindowId::Right, panel, {420.0f, 900.0f}); }
    void show_manager() { show(WindowId::MemManager, manager, {700.0f, 800.0f}); }
    void show_csv() { show(WindowId::Csv, csv, {460.0f, 420.0f}); }
    // The pointer rests over the item for a frame first, as a hand does: rows that let the
    // buttons over them take their clicks only press once they were hovered.
    bool click(const char* window, const std::string& label) {
        const std::optional<ImRect> rect = host.find_item(window, label);
        if (!rect) return false;
        host.hover(window, {rect->GetCenter().x, rect->GetCenter().y});
        frames(1);
        if (!host.click(window, label)) return false;
        frames(3);
        return true;
    }
    bool shows(const char* window, const std::string& label) {
        return host.find_item(window, label).has_value();
    }

    // A link up and the transceiver on line, the state push taken away.
    void start_on_line() {
        start();
        go_on_line();
    }
};

// ---- Bands tab ----

TEST_F(StationWindows, BandButtonTunesWithItsModeAndLightsItsRange) {
    start();
    show_panel();
    EXPECT_TRUE(shows(panel, "BANDES ★")) << "14 074 000 Hz lies in 20m";
    EXPECT_FALSE(shows(panel, "2m VHF")) << "no V/UHF group on the IC-7300";
    ASSERT_TRUE(click(panel, "40m"));
    EXPECT_EQ(app->radio.frequency_hz, 7'100'000u);
    EXPECT_EQ(app->radio.vfo_a.frequency_hz, 7'100'000u);
    EXPECT_EQ(app->radio.mode, OperatingMode::Lsb);
    EXPECT_EQ(app->radio.vfo_a.mode, OperatingMode::Lsb);
    EXPECT_EQ(app->tuning.last_sent_frequency, 7'100'000u);

    app->radio.frequency_hz = 5'000'000;
    frames(2);
    EXPECT_TRUE(shows(panel, "BANDES ")) << "no band at 5 MHz: no star";
    app->link.model_index = 1; // IC-705
    frames(2);
    EXPECT_TRUE(shows(panel, "2m VHF"));
    EXPECT_TRUE(shows(panel, "23cm SHF"));
}

TEST_F(StationWindows, BandButtonActsOnThePress) {
    start();
    show_panel();
    ASSERT_TRUE(host.press(panel, "40m"));
    frame();
    EXPECT_EQ(app->radio.frequency_hz, 7'100'000u);
    EXPECT_EQ(app->radio.mode, OperatingMode::Lsb);
    host.release(panel);
    frames(2);
    EXPECT_EQ(app->radio.frequency_hz, 7'100'000u);
}

TEST_F(StationWindows, BandAtTheCurrentFrequencyStillSendsFrequencyModeAndDataMode) {
    start_on_line();
    app->radio.frequency_hz = 10'100'000;
    app->radio.vfo_a.frequency_hz = 10'100'000;
    app->tuning.last_sent_frequency = 10'100'000;
    show_panel();
    sent_commands();
    const int searches = station.store->eibi_searches;
    ASSERT_TRUE(click(panel, "30m"));
    EXPECT_EQ(app->radio.mode, OperatingMode::Cw);
    EXPECT_EQ(station.store->eibi_searches, searches) << "the dial did not move: no refresh";
    EXPECT_EQ(wire_frames(sent_commands()),
              (std::vector<std::string>{"FE FE 94 E0 05 00 00 10 10 00 FD",
                                        "FE FE 94 E0 06 03 01 FD", "FE FE 94 E0 1A 06 00 00 FD"}));
}

TEST_F(StationWindows, TuningBeyondTheModelIsClampedAndRecordedAsClamped) {
    start();
    tune_to(app->station, *app, 1'296'000'000,
            OperatingMode::Fm); // the 23 cm button with an IC-7300
    EXPECT_EQ(app->radio.frequency_hz, 74'800'000u);
    EXPECT_EQ(app->tuning.last_sent_frequency, 74'800'000u)
        << "off line the next connection's state push carries the clamped dial";
    EXPECT_EQ(app->radio.mode, OperatingMode::Fm);
}

TEST_F(StationWindows, ClampedTuneGoesOutOnce) {
    start_on_line();
    clock->advance(1s);
    sent_commands();
    tune_to(app->station, *app, 1'296'000'000, OperatingMode::Fm);
    std::vector<LinkCommand> sent = sent_commands();
    for (int i = 0; i < 4; ++i) { // the throttle's turns after the tune
        clock->advance(100ms);
        frame();
        for (LinkCommand& command : sent_commands())
            sent.push_back(std::move(command));
    }
    std::vector<std::string> frequency_sets;
    for (const std::string& frame : wire_frames(sent))
        if (frame.starts_with("FE FE 94 E0 05 ")) frequency_sets.push_back(frame);
    EXPECT_EQ(frequency_sets, (std::vector<std::string>{"FE FE 94 E0 05 00 00 80 74 00 FD"}))
        << "the clamped dial, once";
    EXPECT_EQ(app->tuning.last_sent_frequency, 74'800'000u);
}

TEST_F(StationWindows, BandClickHoldsOffReportsForHalfASecond) {
    start_on_line();
    show_panel();
    clock->advance(1s);
    ASSERT_TRUE(click(panel, "40m"));
    ASSERT_TRUE(report_sender.send(ev::Frequency{14'074'000})); // an answer already on its way
    frame();
    EXPECT_EQ(app->radio.frequency_hz, 7'100'000u);
    clock->advance(600ms);
    ASSERT_TRUE(report_sender.send(ev::Frequency{7'100'100}));
    frame();
    EXPECT_EQ(app->radio.frequency_hz, 7'100'100u);
}

// ---- Spots tab ----

DxSpot cluster_spot(int hhmm, std::uint64_t hz, std::string call, std::string comment = "") {
    return {std::chrono::minutes(hhmm / 100 * 60 + hhmm % 100), hz, std::move(call), "F5XYZ",
            std::move(comment)};
}

TEST_F(StationWindows, SpotsTabListsNewestFirstAndTunesWithTheSegmentsMode) {
    start_on_line();
    app->cluster.spots.add(cluster_spot(1200, 14'025'000, "UA9XYZ", "CW 599"), app->now());
    clock->advance(1s);
    app->cluster.spots.add(cluster_spot(1201, 14'074'000, "K1ABC", "FT8 -12"), app->now());
    clock->advance(1s);
    app->cluster.spots.add(cluster_spot(1202, 7'150'000, "EA8AB"), app->now());
    show_panel();
    ASSERT_TRUE(click(panel, "SPOTS"));
    const char* rows[] = {"1202 7150.0 EA8AB F5XYZ", "1201 14074.0 K1ABC F5XYZ FT8 -12",
                          "1200 14025.0 UA9XYZ F5XYZ CW 599"};
    for (const char* row : rows)
        ASSERT_TRUE(shows(panel, row)) << row;
    EXPECT_LT(host.find_item(panel, rows[0])->Min.y, host.find_item(panel, rows[1])->Min.y);
    EXPECT_LT(host.find_item(panel, rows[1])->Min.y, host.find_item(panel, rows[2])->Min.y);

    sent_commands();
    const struct {
        const char* row;
        std::vector<std::string> frames;
    } clicks[] = {
        // A telegraphy segment: CW, no data mode.
        {rows[2],
         {"FE FE 94 E0 05 00 50 02 14 00 FD", "FE FE 94 E0 06 03 01 FD",
          "FE FE 94 E0 1A 06 00 00 FD"}},
        // Narrow-band digital: USB with the data mode.
        {rows[1],
         {"FE FE 94 E0 05 00 40 07 14 00 FD", "FE FE 94 E0 06 01 01 FD",
          "FE FE 94 E0 1A 06 01 01 FD"}},
        // Voice below 10 MHz: LSB, the data mode off again.
        {rows[0],
         {"FE FE 94 E0 05 00 00 15 07 00 FD", "FE FE 94 E0 06 00 01 FD",
          "FE FE 94 E0 1A 06 00 00 FD"}},
    };
    for (const auto& c : clicks) {
        ASSERT_TRUE(click(panel, c.row)) << c.row;
        EXPECT_EQ(wire_frames(sent_commands()), c.frames) << c.row;
    }
    EXPECT_EQ(app->radio.frequency_hz, 7'150'000u);
    EXPECT_EQ(app->radio.vfo_a, (VfoState{7'150'000, OperatingMode::Lsb, 1, false}));
}

TEST_F(StationWindows, SpotsLeaveTheTabThirtyMinutesAfterTheyCame) {
    start();
    app->cluster.spots.add(cluster_spot(1200, 14'025'000, "UA9XYZ"), app->now());
    clock->advance(10min);
    app->cluster.spots.add(cluster_spot(1210, 21'025'000, "JA1XYZ"), app->now());
    show_panel();
    ASSERT_TRUE(click(panel, "SPOTS"));
    EXPECT_TRUE(shows(panel, "1200 14025.0 UA9XYZ F5XYZ"));
    clock->advance(20min);
    frames(2);
    EXPECT_FALSE(shows(panel, "1200 14025.0 UA9XYZ F5XYZ"));
    EXPECT_TRUE(shows(panel, "1210 21025.0 JA1XYZ F5XYZ"));
    clock->advance(10min);
    frames(2);
    EXPECT_TRUE(shows(panel, "Aucun spot (Cluster DX désactivé dans la configuration)."));
}

TEST(SpotText, KilohertzAsClustersWriteThem) {
    EXPECT_EQ(kilohertz_text(14'025'000), "14025.0");
    EXPECT_EQ(kilohertz_text(1'840'500), "1840.5");
    EXPECT_EQ(kilohertz_text(144'300'250), "144300.25");
    EXPECT_EQ(kilohertz_text(50'313'123), "50313.123");
}

// ---- Memories tab ----

TEST_F(StationWindows, MemoryRowsShowModeFrequencyAndNameAndRecallUnclamped) {
    station.store->memories = {
        memory(1, "B", "Ham 40", 7'100'000, OperatingMode::Usb, true, 2, 1),
        memory(2, "A", "Relais", 145'500'000, OperatingMode::Fm),
        memory(3, "B", "Wwv", 14'200'000, OperatingMode::Am),
    };
    start_on_line();
    show_panel();
    ASSERT_TRUE(click(panel, "MEM."));
    for (const char* label :
         {"A", "B", "[FM] 145.500 Relais", "[USB] 07.100 Ham 40", "[AM] 14.200 Wwv"})
        EXPECT_TRUE(shows(panel, label)) << label;
    EXPECT_LT(host.find_item(panel, "[FM] 145.500 Relais")->Min.y,
              host.find_item(panel, "[USB] 07.100 Ham 40")->Min.y)
        << "categories in byte order";

    sent_commands();
    ASSERT_TRUE(click(panel, "[USB] 07.100 Ham 40"));
    EXPECT_EQ(app->radio.frequency_hz, 7'100'000u);
    EXPECT_TRUE(app->radio.data_mode);
    EXPECT_EQ(app->radio.filter, 2);
    EXPECT_EQ(app->radio.controls[Control::Preamp], 1);
    EXPECT_EQ(app->radio.vfo_a, (VfoState{7'100'000, OperatingMode::Usb, 2, true}));
    EXPECT_EQ(
        wire_frames(sent_commands()),
        (std::vector<std::string>{"FE FE 94 E0 05 00 00 10 07 00 FD", "FE FE 94 E0 06 01 02 FD",
                                  "FE FE 94 E0 1A 06 01 02 FD", "FE FE 94 E0 16 02 01 FD"}));

    ASSERT_TRUE(click(panel, "[FM] 145.500 Relais"));
    EXPECT_EQ(app->radio.frequency_hz, 145'500'000u) << "a memory is never clamped";
    const auto sent = sent_commands();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(wire_frames({sent.front()}),
              (std::vector<std::string>{"FE FE 94 E0 05 00 00 50 45 01 FD"}));
}

TEST_F(StationWindows, RecallGoesToTheActiveVfo) {
    start();
    app->radio.vfo_b_active = true;
    const VfoState vfo_a = app->radio.vfo_a;
    recall_memory(app->station, *app,
                  memory(9, "A", "B side", 5'000'000, OperatingMode::Cw, false, 3, 2));
    EXPECT_EQ(app->radio.vfo_b, (VfoState{5'000'000, OperatingMode::Cw, 3, false}));
    EXPECT_EQ(app->radio.vfo_a, vfo_a);
    EXPECT_EQ(app->radio.frequency_hz, 5'000'000u);
    EXPECT_EQ(app->tuning.last_sent_frequency, 5'000'000u);
    EXPECT_EQ(app->radio.controls[Control::Preamp], 2);
}

TEST_F(StationWindows, EmptyMemoryListSaysSo) {
    start();
    show_panel();
    ASSERT_TRUE(click(panel, "MEM."));
    EXPECT_FALSE(shows(panel, "Aucune mémoire."));
    app->station.memories.clear();
    frames(2);
    EXPECT_TRUE(shows(panel, "Aucune mémoire."));
}

// ---- EiBi tab and its download ----

struct DownloadEnding {
    const char* name;
    std::vector<std::string> texts;
    bool schedule_replaced;
};

class EibiDownload : public StationWindows, public ::testing::WithParamInterface<DownloadEnding> {};

TEST_P(EibiDownload, StatusTextsThenTheButtonComesBackAndTheListsAreQueriedAgain) {
    const DownloadEnding& ending = GetParam();
    start();
    show_panel();
    ASSERT_TRUE(click(panel, "EIBI"));
    ASSERT_TRUE(click(panel, "📥 Télécharger"));
    EXPECT_EQ(station.store->downloads_started, 1);
    EXPECT_FALSE(shows(panel, "📥 Télécharger")) << "the spinner replaces the button";
    host.redraws_after.clear();
    frame();
    EXPECT_NE(std::find(host.redraws_after.begin(), host.redraws_after.end(), 120ms),
              host.redraws_after.end())
        << "the spinner turns between status texts";

    FakeStationStore& store = *station.store;
    for (const std::string& text : ending.texts) {
        ASSERT_TRUE(store.download_status.send(text));
        store.download_redraw();
        frames(2);
        EXPECT_TRUE(shows(panel, text)) << text;
        EXPECT_FALSE(shows(panel, "📥 Télécharger"));
    }
    if (ending.schedule_replaced) store.eibi = {broadcast("Radio Proche", 14'075'000)};
    store.download_status.release(); // the thread ends
    frames(2);
    EXPECT_TRUE(shows(panel, "📥 Télécharger"));
    EXPECT_TRUE(shows(panel, ending.texts.back())) << "the last text stays";
    EXPECT_FALSE(app->station.download);
    EXPECT_EQ(app->station.nearby_eibi.size(), ending.schedule_replaced ? 1u : 0u);
    EXPECT_EQ(app->station.eibi_results.size(), ending.schedule_replaced ? 1u : 0u);
    EXPECT_EQ(shows(panel, "14.075 Radio Proche"), ending.schedule_replaced);

    ASSERT_TRUE(click(panel, "📥 Télécharger"));
    EXPECT_EQ(store.downloads_started, 2) << "a new download can start";
}

INSTANTIATE_TEST_SUITE_P(
    Endings, EibiDownload,
    ::testing::Values(DownloadEnding{"Success",
                                     {"Téléchargement de la base EiBi (A26)...",
                                      "Importation dans SQLite (Transaction)...",
                                      "Succès ! 1 stations enregistrées."},
                                     true},
                      DownloadEnding{
                          "NetworkError",
                          {"Téléchargement de la base EiBi (A26)...", "Erreur réseau : HTTP 404"},
                          false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StationWindows, DownloadWhoseThreadNeverStartedSaysSo) {
    start();
    show_panel();
    ASSERT_TRUE(click(panel, "EIBI"));
    ASSERT_TRUE(click(panel, "📥 Télécharger"));
    station.store->download_status.release(); // gone without a word
    frames(2);
    EXPECT_TRUE(shows(panel, "📥 Télécharger"));
    EXPECT_TRUE(shows(panel, "Erreur : le téléchargement n'a pas pu démarrer."));
}

TEST_F(StationWindows, SearchRunsOnTheButtonOrEnterAndRowsTuneInAm) {
    station.store->eibi = {broadcast("R. Nacional", 9'650'000), broadcast("Voice", 11'000'000)};
    start();
    show_panel();
    ASSERT_TRUE(click(panel, "EIBI"));
    EXPECT_TRUE(app->station.eibi_results.empty()) << "nothing within 50 kHz of 14.074 MHz";

    ASSERT_TRUE(click(panel, "##eibi_search"));
    host.type_text(panel, "9650");
    frames(3);
    EXPECT_TRUE(app->station.eibi_results.empty()) << "typing alone does not search";
    const int searches = station.store->eibi_searches;
    host.key_down(panel, ImGuiKey_Enter);
    frames(2);
    host.key_up(panel, ImGuiKey_Enter);
    frames(2);
    ASSERT_EQ(app->station.eibi_results.size(), 1u);
    EXPECT_EQ(station.store->eibi_searches, searches + 1) << "Enter searched once";

    app->station.eibi_search = "voice";
    ASSERT_TRUE(click(panel, "🔍"));
    ASSERT_EQ(app->station.eibi_results.size(), 1u);
    EXPECT_EQ(app->station.eibi_results[0].station, "Voice");
    ASSERT_TRUE(click(panel, "11.000 Voice"));
    EXPECT_EQ(app->radio.frequency_hz, 11'000'000u);
    EXPECT_EQ(app->radio.mode, OperatingMode::Am);
}

// ---- Probable stations ----

TEST_F(StationWindows, ProbableStationsWithinTwoKilohertzWithTheirOnAirLamps) {
    station.utc_seconds = 13 * 3600 + 58 * 60; // 13:58 UTC
    station.store->memories = {memory(1, "A", "Just in", 14'076'000),
                               memory(2, "A", "Just out", 14'076'001),
                               memory(3, "A", "Below", 14'072'000)};
    station.store->eibi = {broadcast("On Air", 14'072'000, "1300-1358"),
                           broadcast("Off Air", 14'076'000, "1300-1357"),
                           broadcast("Far", 14'076'001)};
    start();
    show_panel();
    EXPECT_TRUE(shows(panel, "STATIONS PROBABLES (UTC 13:58)"));
    EXPECT_TRUE(shows(panel, "★ MEM 14.076 Just in"));
    EXPECT_TRUE(shows(panel, "★ MEM 14.072 Below"));
    EXPECT_FALSE(shows(panel, "★ MEM 14.076 Just out"));
    EXPECT_TRUE(shows(panel, "● [1300-1358] On Air"));
    EXPECT_TRUE(shows(panel, "○ [1300-1357] Off Air"));
    EXPECT_FALSE(shows(panel, "● [0000-2400] Far"));
    EXPECT_FALSE(shows(panel, "○ [0000-2400] Far"));

    ASSERT_TRUE(click(panel, "● [1300-1358] On Air"));
    EXPECT_EQ(app->radio.frequency_hz, 14'072'000u);
    EXPECT_EQ(app->radio.mode, OperatingMode::Am);
}

TEST_F(StationWindows, NoProbableStationSaysSoAndBroadcastsAloneStillList) {
    station.store->eibi = {broadcast("Alone", 9'000'000)};
    start();
    show_panel();
    EXPECT_TRUE(shows(panel, "Aucune station à ±2 kHz."));
    ASSERT_TRUE(click(panel, "EIBI"));
    app->station.eibi_search = "Alone";
    ASSERT_TRUE(click(panel, "🔍"));
    ASSERT_TRUE(click(panel, "09.000 Alone"));
    EXPECT_FALSE(shows(panel, "Aucune station à ±2 kHz."));
    EXPECT_TRUE(shows(panel, "● [0000-2400] Alone"));
}

TEST_F(StationWindows, ReportThatMovesTheDialRefreshesTheNearbyBroadcasts) {
    station.store->eibi = {broadcast("Forty", 7'100'500)};
    start_on_line();
    show_panel();
    EXPECT_TRUE(app->station.nearby_eibi.empty());
    clock->advance(1s); // past the hold-off
    ASSERT_TRUE(report_sender.send(ev::Frequency{7'100'000}));
    frames(2);
    ASSERT_EQ(app->station.nearby_eibi.size(), 1u);
    EXPECT_TRUE(shows(panel, "● [0000-2400] Forty"));
}

TEST_F(StationWindows, WebSearchOpensTheEncodedAddressInTheBrowser) {
    station.store->memories = {memory(1, "A", "RWM Moscou Russie", 4'996'000)};
    start();
    app->radio.frequency_hz = 4'996'000;
    show_panel();
    ASSERT_TRUE(click(panel, "ℹ"));
    ASSERT_EQ(station.opened_addresses.size(), 1u);
    EXPECT_EQ(station.opened_addresses[0],
              std::string(web_search_server) + "/search?q=RWM+Moscou+Russie+4996+kHz");
}

// ---- Memory manager ----

class MemoryManager : public StationWindows {
  protected:
    void fill_form(const char* name, const char* frequency) {
        app->station.form.category = "B";
        app->station.form.name = name;
        app->station.form.frequency = frequency;
        frames(2);
    }
    std::size_t stored() const { return station.store->memories.size(); }
};

TEST_F(MemoryManager, TypedFormAddsAMemoryAndKeepsTheCategory) {
    station.store->memories = {memory(1, "A", "Old", 3'000'000)};
    start();
    show_manager();
    ASSERT_TRUE(click(manager, "##form_name"));
    host.type_text(manager, "Volmet");
    frames(2);
    ASSERT_TRUE(click(manager, "##form_frequency"));
    host.type_text(manager, "7,1");
    frames(2);
    ASSERT_TRUE(click(manager, "##form_mode"));
    ASSERT_TRUE(click(manager, "USB"));
    ASSERT_TRUE(click(manager, "Mode DATA (D)"));
    ASSERT_TRUE(click(manager, "FIL3"));
    ASSERT_TRUE(click(manager, "AMP2"));
    ASSERT_TRUE(click(manager, "➕ Ajouter à la Base"));
    ASSERT_EQ(stored(), 2u);
    const MemoryRecord& added = station.store->memories.back();
    EXPECT_EQ(added.category, "📻 RADIODIFFUSION (SWL)");
    EXPECT_EQ(added.name, "Volmet");
    EXPECT_EQ(added.frequency, 7'100'000u);
    EXPECT_TRUE(added.is_data);
    EXPECT_EQ(added.filter, 3);
    EXPECT_EQ(added.preamp, 2);
    EXPECT_EQ(app->station.form.category, "📻 RADIODIFFUSION (SWL)");
    EXPECT_TRUE(app->station.form.name.empty());
    EXPECT_TRUE(app->station.form.frequency.empty());
    EXPECT_EQ(added.mode, OperatingMode::Usb);
    ASSERT_TRUE(click(manager, "➕ Tout Déplier"));
    EXPECT_TRUE(shows(manager, "007.100 MHz [USB-D / FIL3 / AMP2] Volmet"));
}

TEST_F(MemoryManager, EditCaptureAndCancel) {
    station.store->memories = {memory(1, "A", "Old", 3'000'000, OperatingMode::Lsb)};
    start();
    show_manager();
    ASSERT_TRUE(click(manager, "➕ Tout Déplier"));
    ASSERT_TRUE(shows(manager, "003.000 MHz [LSB / FIL1 / AMP0] Old"));
    ASSERT_TRUE(click(manager, "✏"));
    EXPECT_EQ(app->station.form.editing, 1);
    EXPECT_EQ(app->station.form.frequency, "3.000000");
    EXPECT_TRUE(shows(manager, "Modifier la mémoire"));
    ASSERT_TRUE(click(manager, "Capturer l'état actuel"));
    EXPECT_EQ(app->station.form.frequency, "14.074000");
    EXPECT_EQ(app->station.form.mode, OperatingMode::Usb);
    ASSERT_TRUE(click(manager, "Enregistrer les Modifications"));
    ASSERT_EQ(stored(), 1u);
    EXPECT_EQ(station.store->memories[0].frequency, 14'074'000u);
    EXPECT_EQ(station.store->memories[0].name, "Old");
    EXPECT_FALSE(app->station.form.editing);

    ASSERT_TRUE(click(manager, "✏"));
    ASSERT_TRUE(click(manager, "Annuler"));
    EXPECT_FALSE(app->station.form.editing);
    EXPECT_TRUE(app->station.form.name.empty());
    EXPECT_TRUE(shows(manager, "➕ Ajouter une mémoire"));
    EXPECT_EQ(station.store->memories[0].frequency, 14'074'000u);
}

TEST_F(MemoryManager, CategoryComesFromTheExistingListOrAShortcut) {
    station.store->memories = {memory(1, "Balises", "One", 3'000'000)};
    start();
    show_manager();
    ASSERT_TRUE(click(manager, "##existing_categories"));
    ASSERT_TRUE(click(manager, "Balises"));
    EXPECT_EQ(app->station.form.category, "Balises");
    ASSERT_TRUE(click(manager, "Aéro"));
    EXPECT_EQ(app->station.form.category, "✈️ AVIATION & VOLMET");
    ASSERT_TRUE(click(manager, "Urgence"));
    EXPECT_EQ(app->station.form.category, "🔴 URGENCE & SÉCURITÉ HF");
}

TEST_F(MemoryManager, FoldButtonsCloseAndOpenEverySection) {
    station.store->memories = {memory(1, "A", "One", 3'000'000), memory(2, "B", "Two", 4'000'000)};
    start();
    show_manager();
    ASSERT_TRUE(click(manager, "➕ Tout Déplier"));
    EXPECT_TRUE(shows(manager, "003.000 MHz [USB / FIL1 / AMP0] One"));
    EXPECT_TRUE(shows(manager, "004.000 MHz [USB / FIL1 / AMP0] Two"));
    ASSERT_TRUE(click(manager, "➖ Tout Replier"));
    EXPECT_FALSE(shows(manager, "003.000 MHz [USB / FIL1 / AMP0] One"));
    EXPECT_FALSE(shows(manager, "004.000 MHz [USB / FIL1 / AMP0] Two"));
    ASSERT_TRUE(click(manager, "B")); // one section opened by hand
    EXPECT_TRUE(shows(manager, "004.000 MHz [USB / FIL1 / AMP0] Two"));
    EXPECT_FALSE(shows(manager, "003.000 MHz [USB / FIL1 / AMP0] One"));
    ASSERT_TRUE(click(manager, "004.000 MHz [USB / FIL1 / AMP0] Two"));
    EXPECT_EQ(app->radio.frequency_hz, 4'000'000u) << "a row click recalls the memory";
}

TEST_F(MemoryManager, FailedSaveKeepsTheFormAndShowsTheStoreError) {
    start();
    show_manager();
    fill_form("Kept", "7.2");
    const std::size_t before = stored();
    station.store->write_error = "database is locked";
    ASSERT_TRUE(click(manager, "➕ Ajouter à la Base"));
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(app->station.form.name, "Kept");
    EXPECT_EQ(app->station.form.frequency, "7.2");
    EXPECT_TRUE(shows(manager, "Erreur : database is locked"));

    station.store->write_error.reset();
    ASSERT_TRUE(click(manager, "➕ Ajouter à la Base"));
    EXPECT_EQ(stored(), before + 1);
    EXPECT_FALSE(shows(manager, "Erreur : database is locked"));
}

TEST_F(MemoryManager, DeletingTheEditedMemoryEndsTheEditing) {
    station.store->memories = {memory(1, "A", "Edited", 3'000'000),
                               memory(2, "A", "Other", 4'000'000)};
    start();
    show_manager();
    ASSERT_TRUE(click(manager, "➕ Tout Déplier"));
    ASSERT_TRUE(click(manager, "✏")); // the first row: "Edited"
    ASSERT_EQ(app->station.form.editing, 1);
    ASSERT_TRUE(click(manager, "🗑"));
    EXPECT_FALSE(app->station.form.editing);
    EXPECT_TRUE(shows(manager, "➕ Ajouter à la Base"));
    ASSERT_TRUE(click(manager, "➕ Ajouter à la Base"));
    ASSERT_EQ(stored(), 2u) << "the save adds instead of rewriting a row that is gone";
    EXPECT_EQ(station.store->memories.back().name, "Edited");
}

TEST_F(MemoryManager, MemoriesImportEndsTheEditing) {
    station.store->memories = {memory(1, "A", "Edited", 3'000'000)};
    start();
    show_manager();
    ASSERT_TRUE(click(manager, "➕ Tout Déplier"));
    ASSERT_TRUE(click(manager, "✏"));
    ASSERT_EQ(app->station.form.editing, 1);
    show_csv();
    ASSERT_TRUE(click(csv, "Importer##memories"));
    EXPECT_EQ(app->station.csv.status, "Mémoires restaurées !");
    EXPECT_FALSE(app->station.form.editing) << "imported rows carry new ids";
}

TEST_F(MemoryManager, FrequencyThatIsNotAFinitePositiveHertzValueIsRefused) {
    start();
    show_manager();
    const std::size_t before = stored();
    const struct {
        const char* text;
        const char* message;
    } cases[] = {{"nan", "Fréquence refusée : un nombre fini est attendu."},
                 {"inf", "Fréquence refusée : un nombre fini est attendu."},
                 {"-7.1", "Fréquence refusée : elle doit dépasser 0 Hz."},
                 {"0", "Fréquence refusée : elle doit dépasser 0 Hz."},
                 {"1e13", "Fréquence refusée : valeur trop grande."}};
    for (const auto& c : cases) {
        fill_form("Bad", c.text);
        EXPECT_TRUE(shows(manager, c.message)) << c.text;
        host.click(manager, "➕ Ajouter à la Base");
        frames(3);
        EXPECT_EQ(stored(), before) << c.text;
    }
}

// ---- CSV window ----

struct CsvCase {
    const char* button;
    FakeStationStore::CsvOperation operation;
    const char* file;
    const char* status;
};

TEST_F(StationWindows, CsvButtonsRunTheirOperationOnTheTypedFile) {
    start();
    app->station.csv.memories_file = "sauvegarde/mémoires.csv";
    show_csv();
    using Op = FakeStationStore::CsvOperation;
    const CsvCase cases[] = {
        {"Exporter##settings", Op::ExportSettings, "settings_backup.csv", "Réglages exportés !"},
        {"Importer##settings", Op::ImportSettings, "settings_backup.csv", "Réglages importés !"},
        {"Exporter##memories", Op::ExportMemories, "sauvegarde/mémoires.csv",
         "Mémoires exportées !"},
        {"Importer##memories", Op::ImportMemories, "sauvegarde/mémoires.csv",
         "Mémoires restaurées !"},
        {"Exporter##eibi", Op::ExportEibi, "eibi_backup.csv", "EiBi exportée !"},
        {"Importer##eibi", Op::ImportEibi, "eibi_backup.csv", "EiBi importée !"},
    };
    EXPECT_TRUE(shows(csv, "Statut : En attente..."));
    for (const CsvCase& c : cases) {
        SCOPED_TRACE(c.button);
        station.store->csv_calls.clear();
        station.store->csv_result = OperationResult::success();
        ASSERT_TRUE(click(csv, c.button));
        ASSERT_EQ(station.store->csv_calls.size(), 1u);
        EXPECT_EQ(station.store->csv_calls[0].operation, c.operation);
        EXPECT_EQ(station.store->csv_calls[0].file,
                  std::filesystem::path(std::u8string(c.file, c.file + std::strlen(c.file))));
        EXPECT_TRUE(shows(csv, std::string("Statut : ") + c.status));

        station.store->csv_result = OperationResult::failure("fichier introuvable");
        ASSERT_TRUE(click(csv, c.button));
        EXPECT_TRUE(shows(csv, "Statut : Erreur : fichier introuvable"));
    }
}

TEST_F(StationWindows, ImportedSettingsTakeFourKeysAtOnce) {
    start();
    show_csv();
    station.store->table = {{"port_name", "/dev/ttyUSB7"},
                            {"baud_rate", "9600"},
                            {"frequency", "7074000"},
                            {"tx_lock", "true"},
                            {"theme", "3"}};
    app->radio.tx_lock = true;
    ASSERT_TRUE(click(csv, "Importer##settings"));
    EXPECT_EQ(app->link.port_name, "/dev/ttyUSB7");
    EXPECT_EQ(app->link.baud_rate, 9600u);
    EXPECT_EQ(app->radio.frequency_hz, 7'074'000u);
    EXPECT_FALSE(app->radio.tx_lock) << "only \"1\" locks";

    station.store->table = {
        {"baud_rate", "4294967296"}, {"frequency", "999999999999"}, {"tx_lock", "1"}};
    ASSERT_TRUE(click(csv, "Importer##settings"));
    EXPECT_EQ(app->link.baud_rate, 9600u) << "beyond 32 bits: unchanged";
    EXPECT_EQ(app->radio.frequency_hz, 74'800'000u) << "clamped to the IC-7300";
    EXPECT_TRUE(app->radio.tx_lock);
}

TEST_F(StationWindows, ExportOntoTheLiveDatabaseIsRefused) {
    start();
    show_csv();
    for (const char* name : {"memories.db", "./memories.db"}) {
        app->station.csv.memories_file = name;
        app->station.csv.eibi_file = name;
        for (const char* button : {"Exporter##memories", "Exporter##eibi"}) {
            ASSERT_TRUE(click(csv, button));
            EXPECT_TRUE(station.store->csv_calls.empty()) << name << " " << button;
            EXPECT_TRUE(shows(csv, "Statut : Erreur : memories.db est la base en service : "
                                   "choisissez un autre fichier."));
        }
    }
}

} // namespace
} // namespace kovarel
