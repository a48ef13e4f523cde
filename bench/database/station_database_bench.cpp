// Costs of the station store on a 12 000-line EiBi schedule: the import against the sqlite3
// shell's own .import of the same rows, the dial queries, the settings save and the start-up
// load of the memories.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "database/eibi_import.h"
#include "database/eibi_schedule_parser.h"
#include "database/sqlite_connection.h"
#include "database/station_database.h"
#include "database/station_rows.h"
#include "database/station_sql.h"
#include "eibi_fixture.h"

namespace kovarel::bench {
namespace {

constexpr int schedule_lines = 12000;

// Runs the whole program inside a temporary directory holding memories.db.
class ScratchDirectory {
  public:
    ScratchDirectory() {
        std::string pattern = std::filesystem::temp_directory_path() / "kovarel-bench-XXXXXX";
        path_ = ::mkdtemp(pattern.data());
        std::filesystem::current_path(path_);
    }
    ~ScratchDirectory() {
        std::filesystem::current_path("/");
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

const std::string& schedule() {
    static const std::string text = make_eibi_schedule(schedule_lines);
    return text;
}

void load_schedule_once() {
    static const bool loaded = [] {
        StationDatabase{}.init_and_load_memories();
        return import_eibi_schedule(schedule()).status == EibiImportStatus::Imported;
    }();
    if (!loaded) std::abort();
}

void BM_ParseSchedule(benchmark::State& state) {
    for (auto _ : state) {
        int parsed = 0;
        for_each_schedule_line(schedule(), [&](std::string_view line) {
            if (parse_eibi_line(line)) ++parsed;
        });
        benchmark::DoNotOptimize(parsed);
    }
}
BENCHMARK(BM_ParseSchedule)->Unit(benchmark::kMillisecond);

void BM_ParseAndImportSchedule(benchmark::State& state) {
    load_schedule_once();
    for (auto _ : state) {
        const auto outcome = import_eibi_schedule(schedule());
        if (outcome.status != EibiImportStatus::Imported) state.SkipWithError("import failed");
    }
    state.counters["rows"] = schedule_lines;
}
BENCHMARK(BM_ParseAndImportSchedule)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the sqlite3 shell replaces the same rows in the same table of a WAL file, with
// the parsing already done (the rows are written out as ready fields).
void BM_SqliteShellImportFloor(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::current_path() / "floor";
    std::filesystem::create_directories(folder);
    {
        std::ofstream rows(folder / "rows.csv");
        int id = 0;
        for_each_schedule_line(schedule(), [&](std::string_view line) {
            if (const auto p = parse_eibi_line(line))
                rows << ++id << ';' << p->frequency << ';' << p->station << ';' << p->time << ';'
                     << p->language << ';' << p->target << '\n';
        });
        std::ofstream setup(folder / "setup.sql");
        setup << "PRAGMA journal_mode = WAL;\n"
              << sql::create_eibi_table << '\n'
              << sql::create_eibi_index << '\n';
        std::ofstream import(folder / "import.sql");
        import << "BEGIN;\nDELETE FROM eibi;\n.mode csv\n.separator ;\n.import "
               << (folder / "rows.csv").string() << " eibi\nCOMMIT;\n";
    }
    const std::string database = (folder / "floor.db").string();
    const std::string setup =
        "sqlite3 " + database + " < " + (folder / "setup.sql").string() + " > /dev/null";
    const std::string import = "sqlite3 " + database + " < " + (folder / "import.sql").string();
    if (std::system(setup.c_str()) != 0) {
        state.SkipWithError("sqlite3 shell not available");
        return;
    }
    for (auto _ : state) {
        if (std::system(import.c_str()) != 0) state.SkipWithError("sqlite3 .import failed");
    }
    state.counters["rows"] = schedule_lines;
}
BENCHMARK(BM_SqliteShellImportFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SearchEibi(benchmark::State& state, const char* text) {
    load_schedule_once();
    StationDatabase db;
    std::size_t found = 0;
    for (auto _ : state)
        found = db.search_eibi(text, 9500000).size();
    state.counters["results"] = static_cast<double>(found);
}
BENCHMARK_CAPTURE(BM_SearchEibi, empty_text_dial_window, "")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchEibi, kilohertz_text, "7400")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchEibi, station_name, "bbc")->Unit(benchmark::kMicrosecond);

void BM_FindNearbyEibi(benchmark::State& state) {
    load_schedule_once();
    StationDatabase db;
    std::size_t found = 0;
    for (auto _ : state)
        found = db.find_nearby_eibi(9500000).size();
    state.counters["results"] = static_cast<double>(found);
}
BENCHMARK(BM_FindNearbyEibi)->Unit(benchmark::kMicrosecond);

// The same nearby query on a connection kept open: what the per-call connection costs on top.
void BM_NearbyQueryOnOpenConnection(benchmark::State& state) {
    load_schedule_once();
    std::string error;
    auto connection = Connection::open_station(error);
    auto query = connection ? connection->prepare(sql::select_eibi_in_window, error) : std::nullopt;
    if (!query) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::size_t found = 0;
    for (auto _ : state) {
        query->bind_frequency(1, 9498000);
        query->bind_frequency(2, 9502000);
        found = 0;
        while (query->step() == StepResult::Row)
            found += read_eibi_row(*query).has_value();
        query->reset();
    }
    state.counters["results"] = static_cast<double>(found);
}
BENCHMARK(BM_NearbyQueryOnOpenConnection)->Unit(benchmark::kMicrosecond);

void BM_SaveSettings197Pairs(benchmark::State& state) {
    load_schedule_once();
    std::vector<SettingPair> pairs;
    for (int i = 0; i < 197; ++i)
        pairs.emplace_back("setting_key_" + std::to_string(i), "value " + std::to_string(i));
    StationDatabase db;
    int round = 0;
    for (auto _ : state) {
        pairs[0].second = std::to_string(++round); // a keystroke changes one value
        if (!db.save_settings(pairs).ok()) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveSettings197Pairs)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InitAndLoadMemoriesFreshFile(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::current_path() / "fresh";
    std::filesystem::create_directories(folder);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    StationDatabase db;
    for (auto _ : state) {
        state.PauseTiming();
        for (const char* file : {"memories.db", "memories.db-wal", "memories.db-shm"})
            std::filesystem::remove(file);
        state.ResumeTiming();
        if (db.init_and_load_memories().size() != 23) state.SkipWithError("seeding failed");
    }
    std::filesystem::current_path(previous);
}
BENCHMARK(BM_InitAndLoadMemoriesFreshFile)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace kovarel::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    kovarel::bench::ScratchDirectory scratch;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
