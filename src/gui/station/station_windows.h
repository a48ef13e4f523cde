#pragma once
// The station windows' contents (bands, memories, EiBi, the memory manager, CSV), drawn
// inside their frames each frame.
namespace kovarel {

class ConsoleApp;

// "📋 Bandes, Mémoires & Base EiBi": the band buttons, nearby memories and broadcasts.
void show_bands_content(ConsoleApp& app);
// "📚 Gestionnaire des Mémoires SQL": the memory table's editor.
void show_memory_manager_content(ConsoleApp& app);
// "Importateur / Exportateur CSV": memories and EiBi in and out of CSV files.
void show_csv_content(ConsoleApp& app);

} // namespace kovarel
