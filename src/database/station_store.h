#pragma once
// Everything the console asks of the station's store: the memories, the EiBi schedule and its
// download, the CSV backups and the settings table. The program's store is memories.db
// (`SqliteStationStore`); the console's tests give an in-memory one. Every call is made on the
// GUI thread and returns when its work is done, except the download, which runs on its own.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "database/eibi_download.h"
#include "database/operation_result.h"
#include "database/station_database.h"
#include "database/station_records.h"
#include "radio/operating_mode.h"

namespace kovarel {

enum class SettingsSaveWait { Brief, UntilFree };

// Every EiBi entry inside a frequency window, lowest first; callable from any thread.
using EibiWindowReader = std::function<std::vector<EibiEntry>(FrequencyWindow)>;

class StationStore {
  public:
    virtual ~StationStore() = default;

    // ---- Memories ----
    // Creates the store when needed, seeds an empty memory list with the 23 default memories,
    // then gives the list ordered by category bytes, then frequency.
    virtual std::vector<MemoryRecord> init_and_load_memories() = 0;
    // Writes return the store's error text; the caller reloads the list afterwards.
    virtual OperationResult add_memory(std::string_view category, std::string_view name,
                                       std::uint64_t frequency, OperatingMode mode, bool is_data,
                                       std::uint8_t filter, std::uint8_t preamp) = 0;
    virtual OperationResult update_memory(std::int32_t id, std::string_view category,
                                          std::string_view name, std::uint64_t frequency,
                                          OperatingMode mode, bool is_data, std::uint8_t filter,
                                          std::uint8_t preamp) = 0;
    virtual OperationResult delete_memory(std::int32_t id) = 0;

    // ---- EiBi schedule ----
    // The typed search of the EiBi tab (rule in eibi_search.h), at most 50 entries.
    virtual std::vector<EibiEntry> search_eibi(std::string_view text, std::uint64_t dial_hz) = 0;
    // Every entry within 2 kHz of the dial.
    virtual std::vector<EibiEntry> find_nearby_eibi(std::uint64_t dial_hz) = 0;
    // The schedule inside a frequency window, for the spectrum's markers. Unlike the calls
    // above, the reader it gives is called from the span query's own thread (a query may wait
    // on an import's lock): it must not share anything the GUI thread's calls change.
    virtual EibiWindowReader eibi_window_reader() = 0;
    // "📥 Télécharger": replaces the schedule from the EiBi server on a thread of its own. Its
    // status texts arrive on the returned end, each followed by `redraw`; the queue reads
    // disconnected once the download has ended.
    virtual EibiStatusReceiver start_eibi_download(RedrawRequest redraw) = 0;

    // ---- CSV backups ----
    // Exports write the table to the file; memories and EiBi imports replace their table, the
    // settings import merges. Each returns success or the error text the CSV window shows.
    virtual OperationResult export_memories_csv(const std::filesystem::path& file) = 0;
    virtual OperationResult import_memories_csv(const std::filesystem::path& file) = 0;
    virtual OperationResult export_settings_csv(const std::filesystem::path& file) = 0;
    virtual OperationResult import_settings_csv(const std::filesystem::path& file) = 0;
    virtual OperationResult export_eibi_csv(const std::filesystem::path& file) = 0;
    virtual OperationResult import_eibi_csv(const std::filesystem::path& file) = 0;

    // ---- Settings ----
    // The whole settings table; empty when it is empty or cannot be read.
    virtual SettingsMap load_settings() = 0;
    // Writes all pairs in one transaction; a failure leaves the table as it was. `Brief` waits
    // for another writer (an EiBi import, another program) no longer than a part of a frame and
    // fails while it holds the store; `UntilFree` waits for it to finish, as the exit does.
    virtual OperationResult save_settings(std::span<const SettingPair> pairs,
                                          SettingsSaveWait wait) = 0;
};

} // namespace kovarel
