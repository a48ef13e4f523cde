#pragma once
// The station's store: memories.db in the working directory, its CSV backups and the EiBi
// download from the project's server.
#include "database/station_store.h"

namespace kovarel {

class SqliteStationStore final : public StationStore {
  public:
    explicit SqliteStationStore(EibiDownloadSource eibi_source = {});

    std::vector<MemoryRecord> init_and_load_memories() override;
    OperationResult add_memory(std::string_view category, std::string_view name,
                               std::uint64_t frequency, OperatingMode mode, bool is_data,
                               std::uint8_t filter, std::uint8_t preamp) override;
    OperationResult update_memory(std::int32_t id, std::string_view category, std::string_view name,
                                  std::uint64_t frequency, OperatingMode mode, bool is_data,
                                  std::uint8_t filter, std::uint8_t preamp) override;
    OperationResult delete_memory(std::int32_t id) override;

    std::vector<EibiEntry> search_eibi(std::string_view text, std::uint64_t dial_hz) override;
    std::vector<EibiEntry> find_nearby_eibi(std::uint64_t dial_hz) override;
    EibiWindowReader eibi_window_reader() override;
    EibiStatusReceiver start_eibi_download(RedrawRequest redraw) override;

    OperationResult export_memories_csv(const std::filesystem::path& file) override;
    OperationResult import_memories_csv(const std::filesystem::path& file) override;
    OperationResult export_settings_csv(const std::filesystem::path& file) override;
    OperationResult import_settings_csv(const std::filesystem::path& file) override;
    OperationResult export_eibi_csv(const std::filesystem::path& file) override;
    OperationResult import_eibi_csv(const std::filesystem::path& file) override;

    SettingsMap load_settings() override;
    OperationResult save_settings(std::span<const SettingPair> pairs,
                                  SettingsSaveWait wait) override;

  private:
    StationDatabase database_;
    EibiDownloadSource eibi_source_;
};

} // namespace kovarel
