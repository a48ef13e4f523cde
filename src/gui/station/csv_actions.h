#pragma once
// The CSV window's buttons: each runs its export or import on the group's typed file, sets the
// status line, and after an import brings the console up to date with the store (a settings
// import through `ConsoleActions::settings_imported`).
#include <cstdint>
#include <filesystem>
#include <optional>

#include "database/station_database.h"

namespace kovarel {

class ConsoleActions;
struct StationState;

enum class CsvTable : std::uint8_t { Settings, Memories, Eibi };
enum class CsvDirection : std::uint8_t { Export, Import };

// Refused as an export target: an export written over the live database would destroy it.
inline constexpr const char* live_database_refusal =
    "memories.db est la base en service : choisissez un autre fichier.";

// True when `file` names memories.db of the working directory (however it is spelt).
bool names_live_database(const std::filesystem::path& file);

// Runs one button and sets the CSV status to its success text or "Erreur : {}".
void run_csv_action(StationState& station, ConsoleActions& console, CsvTable table,
                    CsvDirection direction);

// A signed 64-bit decimal: an optional sign, then digits only.
std::optional<std::int64_t> parse_i64_decimal(std::string_view text);

} // namespace kovarel
