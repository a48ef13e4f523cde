// What the operator waits for on the GUI thread when the station lists are queried again: one
// keystroke's search (the EiBi tab's search runs the whole refresh) and one dial change (the
// refresh after a wheel notch or a report), on a 12 000-line schedule in memories.db, each
// opening and closing its own connections as the console does. Prints p50, p95 and the
// maximum of the wall time, and p50 and p95 of the thread's processor time.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../database/eibi_fixture.h"
#include "database/eibi_import.h"
#include "database/sqlite_station_store.h"
#include "gui/shell/console_shell.h"
#include "gui/station/station_lists.h"

namespace kovarel {
namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
    double p50 = 0;
    double p95 = 0;
    double max = 0;
};

Figures figures(std::vector<double> microseconds) {
    std::sort(microseconds.begin(), microseconds.end());
    const auto at = [&](double share) {
        return microseconds[static_cast<std::size_t>(share * (microseconds.size() - 1))];
    };
    return {at(0.50), at(0.95), microseconds.back()};
}

// This thread's processor time: the work itself, without the waits of a loaded machine.
double thread_cpu_microseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

struct Timings {
    Figures wall;
    Figures cpu;
};

template <typename Step> Timings time_steps(int count, Step step) {
    std::vector<double> wall;
    std::vector<double> cpu;
    wall.reserve(count);
    cpu.reserve(count);
    for (int i = 0; i < count; ++i) {
        const auto start = Clock::now();
        const double cpu_start = thread_cpu_microseconds();
        step(i);
        cpu.push_back(thread_cpu_microseconds() - cpu_start);
        wall.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    return {figures(std::move(wall)), figures(std::move(cpu))};
}

void print(const char* what, const Timings& t, std::size_t results) {
    std::printf("%-32s wall p50 %6.0f us  p95 %6.0f us  max %6.0f us | cpu p50 %6.0f us  "
                "p95 %6.0f us  (%zu rows)\n",
                what, t.wall.p50, t.wall.p95, t.wall.max, t.cpu.p50, t.cpu.p95, results);
}

int run() {
    std::string pattern = std::filesystem::temp_directory_path() / "kovarel-lists-XXXXXX";
    const std::filesystem::path folder = ::mkdtemp(pattern.data());
    std::filesystem::current_path(folder);
    ConsoleServices services;
    services.store = std::make_shared<SqliteStationStore>();
    ConsoleShell app(std::move(services));
    if (import_eibi_schedule(bench::make_eibi_schedule(12'000)).status !=
        EibiImportStatus::Imported) {
        std::fprintf(stderr, "the schedule did not import\n");
        return 1;
    }

    // Keystrokes as an operator types them: a frequency in kilohertz, then a station name.
    const std::vector<std::string> typed = {"9",   "95", "950", "9500", "b",    "bb",
                                            "bbc", "r",  "ra",  "rad",  "radi", "radio"};
    app.radio.frequency_hz = 9'500'000;
    const Timings search = time_steps(600, [&](int i) {
        app.station.eibi_search = typed[i % typed.size()];
        refresh_station_lists(app.station, app);
    });
    print("search, per keystroke", search, app.station.eibi_results.size());

    app.station.eibi_search.clear();
    const Timings dial = time_steps(600, [&](int i) {
        app.radio.frequency_hz = 9'400'000 + static_cast<std::uint64_t>(i % 200) * 1'000;
        keep_station_lists_current(app.station, app);
    });
    print("dial change, per step of 1 kHz", dial, app.station.nearby_eibi.size());

    std::filesystem::current_path("/");
    std::filesystem::remove_all(folder);
    return 0;
}

} // namespace
} // namespace kovarel

int main() {
    return kovarel::run();
}
