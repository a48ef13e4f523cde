#include "gui/station/csv_actions.h"

#include <charconv>
#include <limits>
#include <string>
#include <system_error>

#include "support/decimal_numbers.h"
#include "database/sqlite_connection.h"
#include "gui/app/console_actions.h"
#include "gui/station/memory_form.h"
#include "gui/station/station_lists.h"
#include "gui/station/station_state.h"
#include "gui/station/station_tuning.h"

namespace kovarel {

namespace {
std::filesystem::path comparable(const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(file, error);
    if (error) return file.lexically_normal();
    std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : resolved;
}

OperationResult run_operation(StationStore& store, CsvTable table, CsvDirection direction,
                              const std::filesystem::path& file) {
    const bool out = direction == CsvDirection::Export;
    switch (table) {
    case CsvTable::Settings:
        return out ? store.export_settings_csv(file) : store.import_settings_csv(file);
    case CsvTable::Memories:
        return out ? store.export_memories_csv(file) : store.import_memories_csv(file);
    case CsvTable::Eibi:
        return out ? store.export_eibi_csv(file) : store.import_eibi_csv(file);
    }
    return OperationResult::failure("table inconnue");
}

const char* success_text(CsvTable table, CsvDirection direction) {
    const bool out = direction == CsvDirection::Export;
    switch (table) {
    case CsvTable::Settings:
        return out ? "Réglages exportés !" : "Réglages importés !";
    case CsvTable::Memories:
        return out ? "Mémoires exportées !" : "Mémoires restaurées !";
    case CsvTable::Eibi:
        return out ? "EiBi exportée !" : "EiBi importée !";
    }
    return "";
}

const std::string& file_of(const CsvWindowState& csv, CsvTable table) {
    switch (table) {
    case CsvTable::Settings:
        return csv.settings_file;
    case CsvTable::Memories:
        return csv.memories_file;
    case CsvTable::Eibi:
        return csv.eibi_file;
    }
    return csv.settings_file;
}

std::filesystem::path typed_path(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}
} // namespace

bool names_live_database(const std::filesystem::path& file) {
    const std::filesystem::path live(station_database_file);
    std::error_code error;
    if (std::filesystem::equivalent(file, live, error) && !error) return true;
    return comparable(file) == comparable(live);
}

std::optional<std::int64_t> parse_i64_decimal(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

void run_csv_action(StationState& station, ConsoleActions& console, CsvTable table,
                    CsvDirection direction) {
    CsvWindowState& csv = station.csv;
    const std::filesystem::path file = typed_path(file_of(csv, table));
    if (direction == CsvDirection::Export && names_live_database(file)) {
        csv.status = std::string("Erreur : ") + live_database_refusal;
        return;
    }
    const auto& store = console.services().store;
    if (!store) {
        csv.status = "Erreur : aucune base ouverte.";
        return;
    }
    const OperationResult result = run_operation(*store, table, direction, file);
    if (!result.ok()) {
        csv.status = "Erreur : " + *result.error;
        return;
    }
    csv.status = success_text(table, direction);
    if (direction == CsvDirection::Export) return;
    switch (table) {
    case CsvTable::Settings:
        console.settings_imported(store->load_settings());
        break;
    case CsvTable::Memories:
        // The imported rows have new ids: the memory the form was editing is gone.
        station.form.editing.reset();
        reload_memories(station, console);
        break;
    case CsvTable::Eibi:
        refresh_station_lists(station, console);
        break;
    }
}

} // namespace kovarel
