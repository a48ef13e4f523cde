#pragma once
// A station store held in memory, for the console's headless tests: memories, EiBi entries and
// settings are plain lists the test sets and reads; CSV operations are recorded and answer
// `csv_result`; a download hands its status sender to the test, which plays the thread.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "database/eibi_search.h"
#include "database/seed_memories.h"
#include "database/sqlite_connection.h"
#include "database/station_store.h"

namespace kovarel {

class FakeStationStore final : public StationStore {
  public:
    enum class CsvOperation {
        ExportMemories,
        ImportMemories,
        ExportSettings,
        ImportSettings,
        ExportEibi,
        ImportEibi
    };
    struct CsvCall {
        CsvOperation operation;
        std::filesystem::path file;
        bool operator==(const CsvCall&) const = default;
    };

    // ---- What the store holds ----
    std::vector<MemoryRecord> memories; // any order: loads sort them as memories.db does
    std::int32_t next_id = 1;
    std::vector<EibiEntry> eibi;
    SettingsMap table;
    int saves = 0;
    SettingsSaveWait last_save_wait = SettingsSaveWait::Brief;
    // When set, every memory or settings write fails with this text and changes nothing.
    std::optional<std::string> write_error;
    std::vector<CsvCall> csv_calls;
    OperationResult csv_result = OperationResult::success();
    // The running download's sending end and redraw request; the test sends the status texts
    // and drops the sender (`release()`) to end it.
    EibiStatusSender download_status;
    RedrawRequest download_redraw;
    int downloads_started = 0;
    int eibi_searches = 0; // search_eibi calls: one per refresh of the station lists
    int window_readers_given = 0;

    // ---- Memories ----
    std::vector<MemoryRecord> init_and_load_memories() override {
        if (memories.empty()) {
            for (const MemoryColumns& seed : seed_memories())
                memories.push_back(record(next_id++, seed.category, seed.name, seed.frequency,
                                          mode_from_name(seed.mode).value_or(OperatingMode::Am),
                                          seed.is_data == 1, static_cast<std::uint8_t>(seed.filter),
                                          static_cast<std::uint8_t>(seed.preamp)));
        }
        std::vector<MemoryRecord> ordered = memories;
        std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
            return a.category != b.category ? a.category < b.category : a.frequency < b.frequency;
        });
        return ordered;
    }
    OperationResult add_memory(std::string_view category, std::string_view name,
                               std::uint64_t frequency, OperatingMode mode, bool is_data,
                               std::uint8_t filter, std::uint8_t preamp) override {
        if (auto refused = refuse_write(frequency)) return *refused;
        memories.push_back(
            record(next_id++, category, name, frequency, mode, is_data, filter, preamp));
        return OperationResult::success();
    }
    OperationResult update_memory(std::int32_t id, std::string_view category, std::string_view name,
                                  std::uint64_t frequency, OperatingMode mode, bool is_data,
                                  std::uint8_t filter, std::uint8_t preamp) override {
        if (auto refused = refuse_write(frequency)) return *refused;
        for (MemoryRecord& memory : memories) {
            if (memory.id == id)
                memory = record(id, category, name, frequency, mode, is_data, filter, preamp);
        }
        return OperationResult::success();
    }
    OperationResult delete_memory(std::int32_t id) override {
        if (auto refused = refuse_write(0)) return *refused;
        std::erase_if(memories, [id](const MemoryRecord& memory) { return memory.id == id; });
        return OperationResult::success();
    }

    // ---- EiBi schedule ----
    // A name search matches the fragment in any ASCII letter case; "%" and "_" match only
    // themselves here.
    std::vector<EibiEntry> search_eibi(std::string_view text, std::uint64_t dial_hz) override {
        ++eibi_searches;
        const EibiSearch search = eibi_search_for(text, dial_hz);
        std::vector<EibiEntry> found = ordered_eibi([&](const EibiEntry& entry) {
            if (const auto* window = std::get_if<FrequencyWindow>(&search))
                return in_window(entry, *window);
            return contains_ignoring_case(entry.station, std::get<std::string_view>(search));
        });
        if (found.size() > eibi_search_limit) found.resize(eibi_search_limit);
        return found;
    }
    std::vector<EibiEntry> find_nearby_eibi(std::uint64_t dial_hz) override {
        const FrequencyWindow window = nearby_eibi_window(dial_hz);
        return ordered_eibi([&](const EibiEntry& entry) { return in_window(entry, window); });
    }
    // The reader works on a copy of the schedule as it is when the console asks for the reader
    // (its first showing of the spectrum), so the test's later changes race with nothing.
    EibiWindowReader eibi_window_reader() override {
        ++window_readers_given;
        return [entries = eibi](FrequencyWindow window) {
            std::vector<EibiEntry> found;
            std::copy_if(entries.begin(), entries.end(), std::back_inserter(found),
                         [&](const EibiEntry& entry) { return in_window(entry, window); });
            std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
                return a.frequency < b.frequency;
            });
            return found;
        };
    }
    EibiStatusReceiver start_eibi_download(RedrawRequest redraw) override {
        ++downloads_started;
        auto [sender, receiver] = MessageQueue<std::string>::create();
        download_status = std::move(sender);
        download_redraw = std::move(redraw);
        return std::move(receiver);
    }

    // ---- CSV backups ----
    OperationResult export_memories_csv(const std::filesystem::path& file) override {
        return csv(CsvOperation::ExportMemories, file);
    }
    OperationResult import_memories_csv(const std::filesystem::path& file) override {
        return csv(CsvOperation::ImportMemories, file);
    }
    OperationResult export_settings_csv(const std::filesystem::path& file) override {
        return csv(CsvOperation::ExportSettings, file);
    }
    OperationResult import_settings_csv(const std::filesystem::path& file) override {
        return csv(CsvOperation::ImportSettings, file);
    }
    OperationResult export_eibi_csv(const std::filesystem::path& file) override {
        return csv(CsvOperation::ExportEibi, file);
    }
    OperationResult import_eibi_csv(const std::filesystem::path& file) override {
        return csv(CsvOperation::ImportEibi, file);
    }

    // ---- Settings ----
    SettingsMap load_settings() override { return table; }
    OperationResult save_settings(std::span<const SettingPair> pairs,
                                  SettingsSaveWait wait) override {
        ++saves;
        last_save_wait = wait;
        if (write_error) return OperationResult::failure(*write_error);
        for (const auto& [key, value] : pairs)
            table[key] = value;
        return OperationResult::success();
    }

  private:
    static MemoryRecord record(std::int32_t id, std::string_view category, std::string_view name,
                               std::uint64_t frequency, OperatingMode mode, bool is_data,
                               std::uint8_t filter, std::uint8_t preamp) {
        return {id,    std::string(category), std::string(name), frequency, mode, is_data, filter,
                preamp};
    }
    // memories.db stores frequencies as signed 64-bit integers.
    std::optional<OperationResult> refuse_write(std::uint64_t frequency) const {
        if (write_error) return OperationResult::failure(*write_error);
        if (frequency > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return OperationResult::failure(frequency_out_of_range_error);
        return std::nullopt;
    }
    static bool in_window(const EibiEntry& entry, const FrequencyWindow& window) {
        return entry.frequency >= window.lowest && entry.frequency <= window.highest;
    }
    static bool contains_ignoring_case(std::string_view text, std::string_view fragment) {
        const auto lower = [](char c) {
            return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        };
        return std::search(text.begin(), text.end(), fragment.begin(), fragment.end(),
                           [&](char a, char b) { return lower(a) == lower(b); }) != text.end();
    }
    template <typename Keep> std::vector<EibiEntry> ordered_eibi(Keep keep) const {
        std::vector<EibiEntry> found;
        std::copy_if(eibi.begin(), eibi.end(), std::back_inserter(found), keep);
        std::stable_sort(found.begin(), found.end(),
                         [](const auto& a, const auto& b) { return a.frequency < b.frequency; });
        return found;
    }
    OperationResult csv(CsvOperation operation, const std::filesystem::path& file) {
        csv_calls.push_back({operation, file});
        return csv_result;
    }
};

} // namespace kovarel
