// What a slot's slider costs while it is dragged, on the real memories.db and
// waterfall_history.bin of a scratch folder, with the console's frames run headless in real
// time (60 a second):
// - dragged for 3 s with the store free: settings commits per second to memories.db (counted
//   by SQLite's data_version from another connection) and rewrites per second of
//   waterfall_history.bin (each save renames a new file over it: a new inode);
// - dragged while a 200 000-line EiBi schedule is imported on a thread of its own (the
//   download's import, one transaction): the longest frame and the frames over 50 ms.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "../database/eibi_fixture.h"
#include "database/eibi_import.h"
#include "database/sqlite_station_store.h"
#include "database/station_database.h"
#include "gui/scope/waterfall_history.h"
#include "gui/shell/console_shell.h"
#include "gui/shell/settings_model.h"
#include "headless_host.h"

namespace kovarel {
namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* keyer = "keyer_window";

// Commits made by other connections, as SQLite counts them.
class CommitCounter {
  public:
    CommitCounter() { sqlite3_open("memories.db", &db_); }
    ~CommitCounter() { sqlite3_close(db_); }
    long long data_version() {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, "PRAGMA data_version", -1, &statement, nullptr);
        long long version = 0;
        if (sqlite3_step(statement) == SQLITE_ROW) version = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        return version;
    }

  private:
    sqlite3* db_ = nullptr;
};

ino_t inode_of(const char* path) {
    struct stat status {};
    return ::stat(path, &status) == 0 ? status.st_ino : 0;
}

struct DragFigures {
    int frames = 0;
    double seconds = 0;
    long long commits = 0;
    int history_writes = 0;
    double longest_frame_ms = 0;
    int frames_over_50ms = 0;
};

// Drags the interval slider of the selected slot back and forth until `keep_going` says stop,
// one frame at a time, and counts what reached the disk.
template <typename KeepGoing>
DragFigures drag_slider(ConsoleShell& app, HeadlessHost& host, KeepGoing keep_going) {
    DragFigures figures;
    const std::optional<ImRect> slider = host.find_item(keyer, "##keyer_interval");
    if (!slider) {
        std::fprintf(stderr, "no slider\n");
        return figures;
    }
    CommitCounter commits;
    long long version = commits.data_version();
    ino_t history = inode_of(waterfall_history_file);
    const auto start = Clock::now();
    while (keep_going(Clock::now() - start)) {
        const float share = static_cast<float>(figures.frames % 120) / 120.0f;
        const float x = slider->Min.x + 4.0f +
                        (slider->GetWidth() - 8.0f) * (share < 0.5f ? 2 * share : 2 - 2 * share);
        const float y = slider->GetCenter().y;
        host.window(keyer)->input.push_back([x, y](ImGuiIO& io) {
            io.MousePos = ImVec2(x, y);
            io.MouseDown[0] = true;
        });
        const auto frame_start = Clock::now();
        host.frame(app);
        const double ms =
            std::chrono::duration<double, std::milli>(Clock::now() - frame_start).count();
        figures.longest_frame_ms = std::max(figures.longest_frame_ms, ms);
        if (ms > 50.0) ++figures.frames_over_50ms;
        ++figures.frames;
        const long long now_version = commits.data_version();
        figures.commits += now_version - version;
        version = now_version;
        const ino_t now_history = inode_of(waterfall_history_file);
        if (now_history != history) ++figures.history_writes;
        history = now_history;
    }
    figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    host.window(keyer)->input.push_back([](ImGuiIO& io) { io.MouseDown[0] = false; });
    host.frames(app, 3);
    return figures;
}

int run() {
    std::string pattern = std::filesystem::temp_directory_path() / "kovarel-save-XXXXXX";
    const std::filesystem::path folder = ::mkdtemp(pattern.data());
    std::filesystem::current_path(folder);
    ConsoleServices services;
    services.store = std::make_shared<SqliteStationStore>();
    services.waterfall_history_path = waterfall_history_file;
    ConsoleShell app(std::move(services));
    // A full waterfall's history, as after a session with the scope on.
    app.scope.history.assign(100, ScopeLineData(475, 40));
    HeadlessHost host;
    app.keyer_open = true;
    host.frames(app, 2);
    host.resize(keyer, {760.0f, 480.0f});
    host.frames(app, 3);

    const DragFigures idle =
        drag_slider(app, host, [](Clock::duration d) { return d < std::chrono::seconds(3); });
    std::printf("slider dragged %.1f s, store free: %d frames, memories.db commits %.1f/s, "
                "waterfall_history.bin writes %.1f/s, longest frame %.1f ms\n",
                idle.seconds, idle.frames, idle.commits / idle.seconds,
                idle.history_writes / idle.seconds, idle.longest_frame_ms);

    const std::string schedule = bench::make_eibi_schedule(200'000);
    std::atomic<bool> importing{true};
    double import_seconds = 0;
    std::thread import([&] {
        const auto start = Clock::now();
        const EibiImportOutcome outcome = import_eibi_schedule(schedule);
        import_seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (outcome.status != EibiImportStatus::Imported)
            std::fprintf(stderr, "the schedule did not import\n");
        importing = false;
    });
    const DragFigures busy =
        drag_slider(app, host, [&](Clock::duration) { return importing.load(); });
    import.join();
    // A second and a half of frames after the import, then: is what the console shows stored?
    const auto settle = Clock::now() + std::chrono::milliseconds(1500);
    while (Clock::now() < settle)
        host.frame(app);
    const SettingsMap stored = StationDatabase{}.load_settings();
    bool all_stored = true;
    for (const auto& [key, value] : settings_pairs(app.stored_settings())) {
        const auto found = stored.find(key);
        all_stored = all_stored && found != stored.end() && found->second == value;
    }
    std::printf("slider dragged during a 200 000-line EiBi import (%.1f s): %d frames, "
                "longest frame %.1f ms, %d frames over 50 ms, memories.db commits %lld; "
                "1.5 s later the stored settings match the console: %s\n",
                import_seconds, busy.frames, busy.longest_frame_ms, busy.frames_over_50ms,
                busy.commits, all_stored ? "yes" : "no");

    std::filesystem::current_path("/");
    std::filesystem::remove_all(folder);
    return 0;
}

} // namespace
} // namespace kovarel

int main() {
    return kovarel::run();
}
