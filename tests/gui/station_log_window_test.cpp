// "📒 Journal de trafic" driven frame by frame: a spot's click and Enter log a contact with the
// radio's frequency, band and mode; the modes and reports the radio's state gives; WSJT-X's
// contacts arriving over the loopback, once each, with what was refused counted in the status;
// a port in use; edit, delete, and ADIF out and in; the worked-before marks on the spots.
#include <chrono>
#include <thread>

#include "../comm/wsjtx_stream_writer.h"
#include "console_fixture.h"
#include "database/qso_log_store.h"
#include "gui/station/station_log_actions.h"

namespace kovarel {
namespace {

using namespace std::chrono_literals;

constexpr const char* log_window = "station_log_window";
constexpr const char* panel = "right_window";
// 2027-01-03 17:40:00 UTC.
constexpr std::int64_t now_utc = 1'798'998'000;

class StationLogWindow : public ConsoleFixture {
  protected:
    StationLogWindow() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kovarel-log-XXXXXX");
        // mkdtemp overwrites the X's in place, so it needs the string's own writable buffer. Each
        // test gets a folder to itself, and no contact carries over from one test to another.
        folder = ::mkdtemp(pattern.data());
        station.station_log = std::make_shared<QsoLogStore>(folder / "memories.db");
        station.utc_seconds = now_utc;
    }
    ~StationLogWindow() override {
        app.reset(); // the listener stops before its socket's test ends
        // Passing an error code makes the removal report failure without throwing, which a
        // destructor must not do.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // The window is drawn for two frames before it is resized by name, and three more let its
    // contents settle at the new size before a test looks for items.
    void show(WindowId id, const char* name, Vec2f size) {
        app->desktop.window(id).shown = true;
        frames(2);
        host.resize(name, size);
        frames(3);
    }
    void show_log() { show(WindowId::StationLog, log_window, {760.0f, 720.0f}); }
    bool shows(const char* window, const std::string& label) {
        return host.find_item(window, label).has_value();
    }
    // Press and release fall in separate frames, so the window is drawn once with the key down.
    void press(const char* window, ImGuiKey key) {
        host.key_down(window, key);
        frames(1);
        host.key_up(window, key);
        frames(1);
    }
    // The pointer rests on the item for a frame before the click, so the item is already hovered
    // when the button goes down. False means that the item was not found or not clicked; after a
    // click, three frames let its effect be drawn.
    bool click(const char* window, const std::string& label) {
        const std::optional<ImRect> rect = host.find_item(window, label);
        if (!rect) return false;
        host.hover(window, {rect->GetCenter().x, rect->GetCenter().y});
        frames(1);
        if (!host.click(window, label)) return false;
        frames(3);
        return true;
    }
    // Reads the store and not the window's rows, so a check on it proves that a contact was saved
    // and not merely displayed.
    std::vector<QsoRecord> stored() { return station.station_log->oldest_first(std::nullopt); }
    // Frames until `done` holds (the listener's thread works in real time); false at the guard.
    template <typename Done> bool frames_until(Done done) {
        // The condition is tested before the first frame and the deadline on each round. A steady
        // clock keeps a change of the system time from cutting the wait short, and the two frames
        // at the end draw what has arrived so that its text can be found.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            frame();
            std::this_thread::sleep_for(1ms);
        }
        frames(2);
        return true;
    }
    std::filesystem::path folder;
};

TEST_F(StationLogWindow, ASpotsClickAndEnterLogItWithTheRadiosStateAndMarkItWorked) {
    start();
    app->radio.frequency_hz = 14'025'000;
    app->radio.mode = OperatingMode::Cw;
    // The spot's time is given in minutes since midnight: 17 x 60 + 38 is 1'078, shown as 1738.
    app->cluster.spots.add(
        {std::chrono::minutes(17 * 60 + 38), 14'025'000, "UA9XYZ", "F5XYZ", "CW 599 tnx"},
        app->now());
    show(WindowId::Right, panel, {420.0f, 900.0f});
    ASSERT_TRUE(click(panel, "SPOTS"));
    ASSERT_TRUE(shows(panel, "1738 14025.0 UA9XYZ F5XYZ CW 599 tnx"));
    ASSERT_TRUE(click(panel, "1738 14025.0 UA9XYZ F5XYZ CW 599 tnx"));
    EXPECT_EQ(app->station_log.entry.call, "UA9XYZ");

    show_log();
    EXPECT_TRUE(shows(log_window, "Poste : 14.025 MHz · 20m · CW"));
    // Puts the focus on the call's field, so that the Enter that follows is taken as the end of
    // the entry line.
    ASSERT_TRUE(host.click(log_window, "##entry_call"));
    frames(2);
    press(log_window, ImGuiKey_Enter);
    const std::vector<QsoRecord> rows = stored();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].call, "UA9XYZ");
    EXPECT_EQ(rows[0].qso_date, "20270103");
    // The contact bears the station's clock, 17:40:00, and not the 17:38 of the spot that was
    // clicked.
    EXPECT_EQ(rows[0].time_on, "174000");
    EXPECT_EQ(rows[0].band, "20m");
    EXPECT_EQ(rows[0].freq_hz, 14'025'000u);
    EXPECT_EQ(rows[0].mode, "CW");
    EXPECT_EQ(rows[0].rst_sent, "599");
    EXPECT_EQ(rows[0].rst_rcvd, "599");
    EXPECT_EQ(rows[0].source, qso_source_operator);
    EXPECT_TRUE(app->station_log.entry.call.empty()) << "the line is cleared for the next one";
    frames(2);
    EXPECT_TRUE(shows(log_window, "UA9XYZ"));
    EXPECT_TRUE(shows(log_window, "Statut : QSO enregistré : UA9XYZ 20m CW"));

    // Worked on the spot's band and mode: "✓✓"; the same call spotted on 40 m SSB: "✓".
    app->cluster.spots.add(
        {std::chrono::minutes(17 * 60 + 41), 7'150'000, "UA9XYZ", "DL1AA", "SSB"}, app->now());
    // The marks are worked out afresh from the log: the spot clicked earlier has the same text as
    // before, with the mark now added after the call.
    frames(3);
    EXPECT_TRUE(shows(panel, "1738 14025.0 UA9XYZ ✓✓ F5XYZ CW 599 tnx"));
    EXPECT_TRUE(shows(panel, "1741 7150.0 UA9XYZ ✓ DL1AA SSB"));
}

TEST(StationLogEntry, ModeAndReportFollowTheRadio) {
    struct Case {
        const char* name;
        OperatingMode mode;
        bool data;
        const char* mode_logged;
        const char* submode;
        const char* report;
    };
    // The test passes "FT4" as the picked mode in all the rows, but it counts only where the data
    // flag is set. There it is logged the ADIF way, as mode MFSK with submode FT4, and the report
    // becomes a signal level in place of 59 or 599.
    const Case cases[] = {
        {"USB is SSB", OperatingMode::Usb, false, "SSB", "", "59"},
        {"LSB is SSB", OperatingMode::Lsb, false, "SSB", "", "59"},
        {"CW", OperatingMode::Cw, false, "CW", "", "599"},
        {"FM", OperatingMode::Fm, false, "FM", "", "59"},
        {"data mode takes the picked mode", OperatingMode::Usb, true, "MFSK", "FT4", "-10"},
    };
    for (const Case& c : cases) {
        RadioStatus radio;
        radio.frequency_hz = 7'047'500;
        radio.mode = c.mode;
        radio.data_mode = c.data;
        QsoEntryLine line;
        // Spaces and lower case on purpose: the record must hold the call trimmed and in capitals.
        line.call = " dl1aa ";
        const QsoRecord qso = qso_from_entry(line, radio, "FT4", now_utc);
        EXPECT_EQ(qso.call, "DL1AA") << c.name;
        EXPECT_EQ(qso.band, "40m") << c.name;
        EXPECT_EQ(qso.mode, c.mode_logged) << c.name;
        EXPECT_EQ(qso.submode, c.submode) << c.name;
        EXPECT_EQ(qso.rst_sent, c.report) << c.name;
        EXPECT_EQ(qso.rst_rcvd, c.report) << c.name;
    }
    RadioStatus radio;
    QsoEntryLine typed;
    typed.call = "F4ABC";
    typed.rst_sent = "57";
    EXPECT_EQ(qso_from_entry(typed, radio, "FT8", now_utc).rst_sent, "57") << "typed wins";
}

TEST_F(StationLogWindow, TheDigitalModePickedIsRemembered) {
    start();
    app->radio.frequency_hz = 14'074'000;
    app->radio.data_mode = true;
    show_log();
    // Opens the list; its entries can be clicked once the next frames have drawn it.
    ASSERT_TRUE(host.click(log_window, "##digital_mode"));
    frames(3);
    ASSERT_TRUE(host.click(log_window, "JS8"));
    frames(3);
    EXPECT_EQ(app->station_log.choice.digital_mode, "JS8");
    frames(2);
    // The choice in memory is checked first, then the settings table, which is what a later start
    // would read.
    EXPECT_EQ(station.table["log_digital_mode"], "JS8");
    EXPECT_TRUE(shows(log_window, "Poste : 14.074 MHz · 20m · JS8"));
}

TEST_F(StationLogWindow, WsjtxContactsArriveOnceAndRefusedDatagramsAreCounted) {
    station.start_wsjtx_listener = &WsjtxListener::start;
    // The setting's range refuses port 0; the system's pick is given to the record.
    start();
    app->station_log.choice.wsjtx_port = 0;
    // The listener has been started from the setting by now; this asks for it to be opened again
    // with port 0, and the port really given is then read back from the listener.
    app->station_log.restart_asked = true;
    show_log();
    ASSERT_TRUE(app->station_log.listener) << app->station_log.listener_error;
    auto out = open_udp_socket({loopback_address, 0});
    ASSERT_TRUE(out.socket);
    const UdpEndpoint to{loopback_address, app->station_log.listener->port()};
    ASSERT_TRUE(out.socket->send_to(test::logged_qso_datagram(3, "F4ABC"), to));
    // The datagram is received on the listener's thread, so frames are run until the row appears
    // instead of expecting it in the next one.
    ASSERT_TRUE(frames_until([&] { return app->station_log.rows.size() == 1; }));
    EXPECT_TRUE(shows(log_window, "F4ABC"));

    // The same contact as its ADIF record, then a datagram that does not parse.
    test::WsjtxStreamWriter adif;
    // The number after each field's name is the length of its value: 5 for F4ABC, 9 for 14.074000.
    // Call, date, time, band and mode match the contact already logged, so it must count as a
    // duplicate.
    adif.header(3, 12, "WSJT-X")
        .text("<adif_ver:5>3.1.0<eoh><call:5>F4ABC <gridsquare:4>JN18 <mode:3>FT8 "
              "<qso_date:8>20270103 <time_on:6>174000 <band:3>20m <freq:9>14.074000 <eor>");
    ASSERT_TRUE(out.socket->send_to(adif.bytes, to));
    const std::vector<std::uint8_t> garbage{0xad, 0xbc, 0xcb, 0xda, 0, 0, 0, 3};
    ASSERT_TRUE(out.socket->send_to(garbage, to));
    // Waits for both counters together. They move at the pace of another thread, and checking one
    // as soon as the other had changed could look too early.
    ASSERT_TRUE(frames_until([&] {
        return app->station_log.wsjtx_duplicates == 1 &&
               app->station_log.listener->refused_count() == 1;
    }));
    ASSERT_EQ(stored().size(), 1u);
    const QsoRecord qso = stored()[0];
    EXPECT_EQ(qso.source, qso_source_wsjtx);
    EXPECT_EQ(qso.mode, "FT8");
    // The ADIF record carried no report, so this value shows that the row from the first datagram
    // was kept as it was.
    EXPECT_EQ(qso.rst_sent, "-10");
    EXPECT_EQ(qso.station_callsign, "F1XYZ");
    const std::string port = std::to_string(app->station_log.listener->port());
    EXPECT_TRUE(shows(log_window, "WSJT-X : écoute sur 127.0.0.1:" + port +
                                      " · 1 reçus · 1 doublons · 1 datagrammes rejetés"));
}

TEST_F(StationLogWindow, APortInUseIsSaidWhereTheLogsStatusShowsAndTheConsoleGoesOn) {
    // The socket stays open until the test ends, which keeps the port occupied while the console
    // tries to open it. Letting the system pick the number avoids a clash with whatever else is
    // running.
    auto holder = open_udp_socket({loopback_address, 0});
    ASSERT_TRUE(holder.socket);
    const std::uint16_t taken = holder.socket->local_port();
    station.start_wsjtx_listener = &WsjtxListener::start;
    // The setting has to be in place before start(), when the console reads it.
    station.table["wsjtx_port"] = std::to_string(taken);
    start();
    show_log();
    EXPECT_FALSE(app->station_log.listener);
    EXPECT_TRUE(shows(log_window, "Port UDP " + std::to_string(taken) +
                                      " déjà utilisé : choisissez un groupe multicast …"));
    // The log itself still works.
    app->station_log.entry.call = "DL1AA";
    ASSERT_TRUE(click(log_window, "Enregistrer"));
    EXPECT_EQ(stored().size(), 1u);
}

TEST_F(StationLogWindow, RowsAreEditedDeletedAndGoOutAndBackAsAdif) {
    QsoRecord first;
    first.call = "DL1AA";
    first.qso_date = "20270102";
    first.time_on = "081500";
    first.band = "40m";
    first.mode = "SSB";
    first.source = std::string(qso_source_operator);
    // Differs from the first in call and date alone; the later date is what puts it at the top of
    // the window.
    QsoRecord second = first;
    second.call = "EA3XYZ";
    second.qso_date = "20270103";
    ASSERT_TRUE(station.station_log->add_unless_logged(first).result.ok());
    ASSERT_TRUE(station.station_log->add_unless_logged(second).result.ok());
    start();
    show_log();
    ASSERT_EQ(app->station_log.rows.size(), 2u);
    EXPECT_EQ(app->station_log.rows[0].call, "EA3XYZ") << "newest first";

    // Each row has its own button with this label, and the one found belongs to the top row, as
    // the next checks confirm.
    ASSERT_TRUE(click(log_window, "Modifier"));
    ASSERT_TRUE(app->station_log.editing);
    EXPECT_EQ(app->station_log.editing->call, "EA3XYZ");
    // Changes the copy being edited. The stored contact keeps its old name until "Valider" is
    // clicked.
    app->station_log.editing->name = "Pepe";
    ASSERT_TRUE(click(log_window, "Valider"));
    EXPECT_EQ(station.station_log->newest_first("EA3", 1).at(0).name, "Pepe");

    // The export comes after the edit and before the deletion, so the file holds both contacts,
    // the name "Pepe" included.
    app->station_log.export_file = (folder / "out.adi").string();
    ASSERT_TRUE(click(log_window, "Exporter ADIF"));
    EXPECT_TRUE(shows(log_window, "Statut : Journal exporté vers " + app->station_log.export_file));

    ASSERT_TRUE(click(log_window, "Supprimer"));
    EXPECT_EQ(stored().size(), 1u);
    // The file has two contacts and one is still in the log: EA3XYZ is imported again and DL1AA is
    // skipped as a duplicate. The name found afterwards can only have come through the file.
    app->station_log.import_file = app->station_log.export_file;
    ASSERT_TRUE(click(log_window, "Importer ADIF"));
    EXPECT_TRUE(shows(log_window, "Statut : 1 QSO importés, 1 doublons ignorés."));
    EXPECT_EQ(station.station_log->newest_first("EA3", 1).at(0).name, "Pepe");

    // The store's own database file exists but is no ADIF, so this import must end in an error and
    // leave the two contacts as they are.
    app->station_log.import_file = (folder / "memories.db").string();
    ASSERT_TRUE(click(log_window, "Importer ADIF"));
    // rfind from position 0 can match only at the start, so this tests the prefix and leaves the
    // rest of the message free.
    EXPECT_EQ(app->station_log.status.rfind("Erreur : ", 0), 0u) << app->station_log.status;
    EXPECT_EQ(stored().size(), 2u);
}

} // namespace
} // namespace kovarel
