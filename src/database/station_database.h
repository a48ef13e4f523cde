#pragma once
// The console's access layer over memories.db. It keeps no connection: every operation opens
// the file in the working directory, does its work and closes it before returning. Reads turn
// failures into empty results; writes return SQLite's error text.
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "radio/operating_mode.h"
#include "radio/frequency_window.h"
#include "database/operation_result.h"
#include "database/sqlite_connection.h"
#include "database/station_records.h"

namespace kovarel {

using SettingsMap = std::unordered_map<std::string, std::string>;
using SettingPair = std::pair<std::string, std::string>;

class StationDatabase {
  public:
    // Creates and migrates the schema, seeds an empty memory table, then loads the memories.
    std::vector<MemoryRecord> init_and_load_memories() const;
    // Ordered by category bytes, then frequency.
    std::vector<MemoryRecord> load_memories() const;

    OperationResult add_memory(std::string_view category, std::string_view name,
                               std::uint64_t frequency, OperatingMode mode, bool is_data,
                               std::uint8_t filter, std::uint8_t preamp) const;
    OperationResult update_memory(std::int32_t id, std::string_view category, std::string_view name,
                                  std::uint64_t frequency, OperatingMode mode, bool is_data,
                                  std::uint8_t filter, std::uint8_t preamp) const;
    OperationResult delete_memory(std::int32_t id) const;

    SettingsMap load_settings() const;
    // All pairs or none: one transaction, rolled back at the first failing pair. Waits at most
    // `busy_wait` for another writer to let go of the file.
    OperationResult
    save_settings(std::span<const SettingPair> pairs,
                  std::chrono::milliseconds busy_wait = Connection::usual_busy_wait) const;

    // Empty text: within 100 kHz of the dial. Text that is a number: kilohertz, +-10 kHz.
    // Anything else: stations whose name contains the text. At most 50 entries.
    std::vector<EibiEntry> search_eibi(std::string_view text, std::uint64_t dial_hz) const;
    // Every entry within 2 kHz of the dial.
    std::vector<EibiEntry> find_nearby_eibi(std::uint64_t dial_hz) const;
    // Every entry inside the window, lowest frequency first.
    std::vector<EibiEntry> find_eibi_between(FrequencyWindow window) const;
};

} // namespace kovarel
