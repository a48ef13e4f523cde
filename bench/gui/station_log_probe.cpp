// The station log with WSJT-X's listener on the loopback, in the real console's frames (the
// headless host's): how long a datagram takes from the socket to its row drawn in the log's
// window (p50, p95, max over 200), what a flood of 10 000 datagrams costs (resident memory
// before and after, the longest frame, what was stored, refused and dropped), and the ADIF
// export of 10 000 contacts. Prints one "name=value" line per figure.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "../../tests/comm/wsjtx_stream_writer.h"
#include "database/qso_log_store.h"
#include "database/sqlite_station_store.h"
#include "gui/shell/console_shell.h"
#include "headless_host.h"

namespace kovarel {
namespace {

using Clock = std::chrono::steady_clock;
// The id the host takes both to resize the log's window and to look for a contact's row in it.
constexpr const char* log_window = "station_log_window";

// Linux only: skips the six characters of "VmRSS:" and lets stol pass the blanks and stop before
// the unit. Gives -1 when no such line can be read.
long resident_kb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Sorts its own copy, so the caller's order stays. The index is cut down to a whole number: of 200
// values, 0.95 gives 189.05 and so the value at 189, and 1.0 gives the last, the maximum. Needs at
// least one value.
double percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(share * (values.size() - 1))];
}

// The minute starts over after 1440 contacts, so contacts 0 and 1440 share a time and differ by
// call alone, F100000 and F101440.
std::vector<std::uint8_t> contact(int n) {
    // Distinct calls, one minute apart: no two are the same contact.
    return test::logged_qso_datagram(3, "F" + std::to_string(100000 + n),
                                     static_cast<std::uint32_t>((n % 1440) * 60'000));
}

// Returns 1 when there is no listener after the first frames. A failed export still returns 0 and
// shows as export_10000_ok=0.
int run() {
    std::string pattern = std::filesystem::temp_directory_path() / "kovarel-log-XXXXXX";
    const std::filesystem::path folder = ::mkdtemp(pattern.data());
    // Comes before the files are opened: big.adi, export.db and export.adi are relative names and
    // land in this folder.
    std::filesystem::current_path(folder);
    ConsoleServices services;
    services.store = std::make_shared<SqliteStationStore>();
    services.station_log = std::make_shared<QsoLogStore>(station_database_file);
    services.start_wsjtx_listener = &WsjtxListener::start;
    // A fixed clock, 2027-01-03 17:40:00 UTC, the same instant the export is given below.
    services.utc_seconds = [] { return std::int64_t{1'798'998'000}; };
    ConsoleShell app(std::move(services));
    app.station_log.choice.wsjtx_port = 0; // the system's pick
    HeadlessHost host;
    app.desktop.window(WindowId::StationLog).shown = true;
    host.frames(app, 2);
    host.resize(log_window, {760.0f, 720.0f});
    host.frames(app, 3);
    if (!app.station_log.listener) {
        std::fprintf(stderr, "no listener: %s\n", app.station_log.listener_error.c_str());
        return 1;
    }
    auto opened = open_udp_socket({loopback_address, 0});
    // The listener was asked for port 0, so the real port is known only from the listener itself.
    const UdpEndpoint to{loopback_address, app.station_log.listener->port()};

    // ---- One datagram to its row on screen ----
    std::vector<double> latencies_us;
    for (int n = 0; n < 200; ++n) {
        const std::string call = "F" + std::to_string(100000 + n);
        const auto sent = Clock::now();
        opened.socket->send_to(contact(n), to);
        // Only a frame can bring the row up, so the latency counts whole frames and the searches
        // between them.
        while (!host.find_item(log_window, call))
            host.frame(app);
        latencies_us.push_back(
            std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
    }
    std::printf("datagram_to_row_p50_us=%.0f\n", percentile(latencies_us, 0.50));
    std::printf("datagram_to_row_p95_us=%.0f\n", percentile(latencies_us, 0.95));
    std::printf("datagram_to_row_max_us=%.0f\n", percentile(latencies_us, 1.0));

    // ---- A flood of 10 000 datagrams while the frames go on ----
    for (int i = 0; i < 30; ++i)
        host.frame(app);
    // Read once the 200 single contacts are in, so they belong to the baseline and not to the
    // flood.
    const long rss_before = resident_kb();
    std::atomic<bool> sent_all{false};
    // Starts at 200 so that no call repeats one from the first part; up to 10 199 that makes 10
    // 000 new contacts.
    std::thread flood([&] {
        for (int n = 200; n < 10'200; ++n)
            opened.socket->send_to(contact(n), to);
        sent_all = true;
    });
    double longest_frame_ms = 0;
    int frames = 0;
    const auto quiet_until = [&] { return Clock::now() + std::chrono::milliseconds(500); };
    auto settle = quiet_until();
    std::uint64_t last_logged = app.station_log.wsjtx_logged;
    // Goes on until everything is sent and 500 ms have passed without a newly logged contact. Each
    // rise of the counter moves the deadline on, so a backlog still being stored is not cut off.
    while (!sent_all || Clock::now() < settle) {
        const auto start = Clock::now();
        host.frame(app);
        ++frames;
        longest_frame_ms =
            std::max(longest_frame_ms,
                     std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (app.station_log.wsjtx_logged != last_logged) {
            last_logged = app.station_log.wsjtx_logged;
            settle = quiet_until();
        }
    }
    // The thread uses locals by reference and must be joined before they go.
    flood.join();
    const long rss_after = resident_kb();
    std::printf("flood_datagrams=10000\n");
    // The counter also holds the 200 contacts of the first part, each already seen on screen.
    std::printf("flood_stored=%llu\n",
                static_cast<unsigned long long>(app.station_log.wsjtx_logged - 200));
    std::printf("flood_dropped_by_queue=%llu\n",
                static_cast<unsigned long long>(app.station_log.listener->dropped_count()));
    std::printf("flood_frames=%d\n", frames);
    std::printf("flood_longest_frame_ms=%.1f\n", longest_frame_ms);
    std::printf("flood_rss_before_kb=%ld\n", rss_before);
    std::printf("flood_rss_after_kb=%ld\n", rss_after);

    // ---- ADIF export of 10 000 contacts ----
    QsoLogStore export_log("export.db");
    // Filled through the import, the way a big log comes in.
    std::string adif = "<EOH>\n";
    for (int n = 0; n < 10'000; ++n) {
        const std::string call = "G" + std::to_string(100000 + n);
        // Days run from 01 to 28, valid in any month: n = 8 gives 09 with the added zero, n = 9
        // gives 10.
        const std::string date =
            "202701" + std::string(n % 28 < 9 ? "0" : "") + std::to_string(n % 28 + 1);
        // Times run from 10:00:00 to 10:59:00, one minute a step: n = 61 gives 100100.
        const std::string time = std::to_string(100000 + n % 60 * 100);
        adif += "<CALL:" + std::to_string(call.size()) + ">" + call + "<QSO_DATE:8>" + date +
                "<TIME_ON:6>" + time +
                "<BAND:3>20m<FREQ:6>14.074<MODE:3>FT8<NAME:9>Opérateur<EOR>\n";
    }
    // The temporary stream closes at the end of this statement, so the whole file is written
    // before the import reads it.
    std::ofstream("big.adi") << adif;
    const auto import_start = Clock::now();
    const AdifImportResult imported = export_log.import_adif("big.adi");
    const double import_ms =
        std::chrono::duration<double, std::milli>(Clock::now() - import_start).count();
    const auto export_start = Clock::now();
    const OperationResult exported =
        export_log.export_adif("export.adi", std::nullopt, {"bench", "20270103 174000"});
    const double export_ms =
        std::chrono::duration<double, std::milli>(Clock::now() - export_start).count();
    std::printf("import_10000_added=%zu\n", imported.added);
    std::printf("import_10000_ms=%.1f\n", import_ms);
    std::printf("export_10000_ok=%d\n", exported.ok() ? 1 : 0);
    std::printf("export_10000_ms=%.1f\n", export_ms);
    std::error_code ignored;
    // Steps out of the folder before deleting it; an error in the removal does not change the
    // result.
    std::filesystem::current_path("/");
    std::filesystem::remove_all(folder, ignored);
    return 0;
}

} // namespace
} // namespace kovarel

int main() {
    return kovarel::run();
}
