#include "database/station_database.h"

#include <limits>
#include <optional>

#include "database/eibi_search.h"
#include "radio/frequency_window.h"
#include "database/memory_columns.h"
#include "database/sqlite_connection.h"
#include "database/station_rows.h"
#include "database/station_schema.h"
#include "database/station_sql.h"

namespace kovarel {

namespace {

constexpr auto largest_storable_frequency =
    static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

// Runs one statement that writes, with `bind` filling its parameters.
template <typename Bind> OperationResult run_write(const char* statement_sql, Bind bind) {
    std::string error;
    auto connection = Connection::open_station(error);
    if (!connection) return OperationResult::failure(error);
    auto statement = connection->prepare(statement_sql, error);
    if (!statement) return OperationResult::failure(error);
    if (!bind(*statement)) return OperationResult::failure(frequency_out_of_range_error);
    if (statement->step() == StepResult::Failed)
        return OperationResult::failure(connection->last_error());
    return OperationResult::success();
}

MemoryColumns memory_columns(std::string_view category, std::string_view name,
                             std::uint64_t frequency, OperatingMode mode, bool is_data,
                             std::uint8_t filter, std::uint8_t preamp) {
    return {category, name, frequency, mode_name(mode), is_data ? 1 : 0, filter, preamp};
}

std::vector<EibiEntry> collect_eibi(Statement& query) {
    std::vector<EibiEntry> entries;
    while (query.step() == StepResult::Row) {
        if (auto entry = read_eibi_row(query)) entries.push_back(std::move(*entry));
    }
    return entries;
}

// No stored frequency exceeds the signed 64-bit range, so the window is cut there; a window
// that starts above it holds nothing.
std::vector<EibiEntry> eibi_in_window(const char* statement_sql, FrequencyWindow window) {
    if (window.lowest > largest_storable_frequency) return {};
    std::string error;
    auto connection = Connection::open_station(error);
    if (!connection) return {};
    auto query = connection->prepare(statement_sql, error);
    if (!query) return {};
    query->bind_frequency(1, window.lowest);
    query->bind_frequency(2, std::min(window.highest, largest_storable_frequency));
    return collect_eibi(*query);
}

std::vector<EibiEntry> eibi_with_station_like(std::string_view text) {
    std::string error;
    auto connection = Connection::open_station(error);
    if (!connection) return {};
    auto query = connection->prepare(sql::select_eibi_station_like_first_50, error);
    if (!query) return {};
    query->bind_text(1, "%" + std::string(text) + "%");
    return collect_eibi(*query);
}

} // namespace

std::vector<MemoryRecord> StationDatabase::init_and_load_memories() const {
    {
        std::string error;
        auto connection = Connection::open_station(error);
        if (!connection) return {};
        create_and_migrate_schema(*connection);
        seed_memories_if_empty(*connection);
    }
    return load_memories();
}

std::vector<MemoryRecord> StationDatabase::load_memories() const {
    std::string error;
    auto connection = Connection::open_station(error);
    if (!connection) return {};
    auto query = connection->prepare(sql::select_memories, error);
    if (!query) return {};
    std::vector<MemoryRecord> memories;
    while (query->step() == StepResult::Row) {
        if (auto memory = read_memory_row(*query)) memories.push_back(std::move(*memory));
    }
    return memories;
}

OperationResult StationDatabase::add_memory(std::string_view category, std::string_view name,
                                            std::uint64_t frequency, OperatingMode mode,
                                            bool is_data, std::uint8_t filter,
                                            std::uint8_t preamp) const {
    const MemoryColumns columns =
        memory_columns(category, name, frequency, mode, is_data, filter, preamp);
    return run_write(sql::insert_memory,
                     [&](Statement& insert) { return bind_memory_columns(insert, columns); });
}

OperationResult StationDatabase::update_memory(std::int32_t id, std::string_view category,
                                               std::string_view name, std::uint64_t frequency,
                                               OperatingMode mode, bool is_data,
                                               std::uint8_t filter, std::uint8_t preamp) const {
    const MemoryColumns columns =
        memory_columns(category, name, frequency, mode, is_data, filter, preamp);
    return run_write(sql::update_memory_row, [&](Statement& update) {
        return bind_memory_columns(update, columns) && update.bind_int64(8, id);
    });
}

OperationResult StationDatabase::delete_memory(std::int32_t id) const {
    return run_write(sql::delete_memory_by_id,
                     [&](Statement& erase) { return erase.bind_int64(1, id); });
}

SettingsMap StationDatabase::load_settings() const {
    SettingsMap settings;
    std::string error;
    auto connection = Connection::open_station(error);
    if (!connection) return settings;
    auto query = connection->prepare(sql::select_settings, error);
    if (!query) return settings;
    while (query->step() == StepResult::Row) {
        auto key = query->column_text(0);
        auto value = query->column_text(1);
        if (key && value) settings.insert_or_assign(std::move(*key), std::move(*value));
    }
    return settings;
}

OperationResult StationDatabase::save_settings(std::span<const SettingPair> pairs,
                                               std::chrono::milliseconds busy_wait) const {
    std::string error;
    auto connection = Connection::open_station(error, busy_wait);
    if (!connection) return OperationResult::failure(error);
    // The write lock is taken at the start, where a busy writer is waited for: a deferred
    // transaction that met one at its first write could not wait (its snapshot would be stale).
    if (auto failed = connection->execute(sql::begin_immediate))
        return OperationResult::failure(*failed);

    const auto roll_back_with = [&](std::string text) {
        // The first failure is the one reported; a connection closed in a transaction rolls
        // it back anyway.
        (void)connection->execute(sql::roll_back_transaction);
        return OperationResult::failure(std::move(text));
    };
    auto upsert = connection->prepare(sql::upsert_setting, error);
    if (!upsert) return roll_back_with(error);
    for (const auto& [key, value] : pairs) {
        upsert->bind_text(1, key);
        upsert->bind_text(2, value);
        if (upsert->step() == StepResult::Failed) return roll_back_with(connection->last_error());
        upsert->reset();
    }
    if (auto failed = connection->execute(sql::commit_transaction)) return roll_back_with(*failed);
    return OperationResult::success();
}

std::vector<EibiEntry> StationDatabase::search_eibi(std::string_view text,
                                                    std::uint64_t dial_hz) const {
    const EibiSearch search = eibi_search_for(text, dial_hz);
    if (const auto* window = std::get_if<FrequencyWindow>(&search))
        return eibi_in_window(sql::select_eibi_in_window_first_50, *window);
    return eibi_with_station_like(std::get<std::string_view>(search));
}

std::vector<EibiEntry> StationDatabase::find_nearby_eibi(std::uint64_t dial_hz) const {
    return eibi_in_window(sql::select_eibi_in_window, nearby_eibi_window(dial_hz));
}

std::vector<EibiEntry> StationDatabase::find_eibi_between(FrequencyWindow window) const {
    return eibi_in_window(sql::select_eibi_in_window, window);
}

} // namespace kovarel
