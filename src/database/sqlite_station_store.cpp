#include "database/sqlite_station_store.h"

#include <utility>

#include "database/csv_backup.h"

namespace kovarel {

SqliteStationStore::SqliteStationStore(EibiDownloadSource eibi_source)
    : eibi_source_(std::move(eibi_source)) {}

std::vector<MemoryRecord> SqliteStationStore::init_and_load_memories() {
    return database_.init_and_load_memories();
}

OperationResult SqliteStationStore::add_memory(std::string_view category, std::string_view name,
                                               std::uint64_t frequency, OperatingMode mode,
                                               bool is_data, std::uint8_t filter,
                                               std::uint8_t preamp) {
    return database_.add_memory(category, name, frequency, mode, is_data, filter, preamp);
}

OperationResult SqliteStationStore::update_memory(std::int32_t id, std::string_view category,
                                                  std::string_view name, std::uint64_t frequency,
                                                  OperatingMode mode, bool is_data,
                                                  std::uint8_t filter, std::uint8_t preamp) {
    return database_.update_memory(id, category, name, frequency, mode, is_data, filter, preamp);
}

OperationResult SqliteStationStore::delete_memory(std::int32_t id) {
    return database_.delete_memory(id);
}

std::vector<EibiEntry> SqliteStationStore::search_eibi(std::string_view text,
                                                       std::uint64_t dial_hz) {
    return database_.search_eibi(text, dial_hz);
}

std::vector<EibiEntry> SqliteStationStore::find_nearby_eibi(std::uint64_t dial_hz) {
    return database_.find_nearby_eibi(dial_hz);
}

// Every read opens its own connection, so a reader on another thread shares nothing.
EibiWindowReader SqliteStationStore::eibi_window_reader() {
    return [](FrequencyWindow window) { return StationDatabase{}.find_eibi_between(window); };
}

EibiStatusReceiver SqliteStationStore::start_eibi_download(RedrawRequest redraw) {
    return kovarel::start_eibi_download(std::move(redraw), eibi_source_);
}

OperationResult SqliteStationStore::export_memories_csv(const std::filesystem::path& file) {
    return kovarel::export_memories_csv(file);
}

OperationResult SqliteStationStore::import_memories_csv(const std::filesystem::path& file) {
    return kovarel::import_memories_csv(file);
}

OperationResult SqliteStationStore::export_settings_csv(const std::filesystem::path& file) {
    return kovarel::export_settings_csv(file);
}

OperationResult SqliteStationStore::import_settings_csv(const std::filesystem::path& file) {
    return kovarel::import_settings_csv(file);
}

OperationResult SqliteStationStore::export_eibi_csv(const std::filesystem::path& file) {
    return kovarel::export_eibi_csv(file);
}

OperationResult SqliteStationStore::import_eibi_csv(const std::filesystem::path& file) {
    return kovarel::import_eibi_csv(file);
}

SettingsMap SqliteStationStore::load_settings() {
    return database_.load_settings();
}

OperationResult SqliteStationStore::save_settings(std::span<const SettingPair> pairs,
                                                  SettingsSaveWait wait) {
    // A frame lasts about 16 ms: a save from the GUI thread gives up well within one. The exit
    // outwaits a 200 000-row EiBi import on a slow disk, yet ends if another program never
    // lets go of the file.
    const std::chrono::milliseconds busy_wait = wait == SettingsSaveWait::Brief
                                                    ? std::chrono::milliseconds(8)
                                                    : std::chrono::milliseconds(120000);
    return database_.save_settings(pairs, busy_wait);
}

} // namespace kovarel
