#pragma once
// The station windows' contents (bands, memories, EiBi, the memory manager, CSV), drawn
// inside their frames each frame.
#include <cstdint>

namespace kovarel {

class ConsoleActions;
struct DxClusterLink;
struct StationState;
enum class Theme : std::uint8_t;

// "📋 Bandes, Mémoires & Base EiBi": the band buttons, nearby memories and broadcasts.
void show_bands_content(StationState& station, const DxClusterLink& cluster,
                        ConsoleActions& console);
// "📚 Gestionnaire des Mémoires SQL": the memory table's editor.
void show_memory_manager_content(StationState& station, ConsoleActions& console, Theme theme);
// "Importateur / Exportateur CSV": memories and EiBi in and out of CSV files.
void show_csv_content(StationState& station, ConsoleActions& console);

} // namespace kovarel
