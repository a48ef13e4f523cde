#pragma once
// The station windows' contents (bands, memories, EiBi, the memory manager, CSV), drawn
// inside their frames each frame.
#include <cstdint>

namespace kovarel {

class ConsoleActions;
struct DxClusterLink;
struct StationLog;
struct StationState;
struct WorkedBefore;
enum class Theme : std::uint8_t;

// "📋 Bandes, Mémoires & Base EiBi": the band buttons, nearby memories and broadcasts.
// The SPOTS tab marks the calls `worked` holds.
void show_bands_content(StationState& station, const DxClusterLink& cluster,
                        const WorkedBefore& worked, ConsoleActions& console);
// "📚 Gestionnaire des Mémoires SQL": the memory table's editor.
void show_memory_manager_content(StationState& station, ConsoleActions& console, Theme theme);
// "Importateur / Exportateur CSV": memories and EiBi in and out of CSV files.
void show_csv_content(StationState& station, ConsoleActions& console);
// "📒 Journal de trafic": the entry line, the contacts newest first, ADIF out and in, WSJT-X.
void show_station_log_content(StationLog& log, ConsoleActions& console);

} // namespace kovarel
