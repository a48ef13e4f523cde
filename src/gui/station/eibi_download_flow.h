#pragma once
// The console's side of an EiBi download: the button starts it and holds the status receiver;
// every frame takes the texts that arrived, shows the last one, and once the thread has ended
// drops the receiver (the button comes back) and refreshes the lists from the new schedule.
namespace kovarel {

class ConsoleActions;
struct StationState;

// Shown when a download ended without a single status text: its thread could not start.
inline constexpr const char* download_not_started =
    "Erreur : le téléchargement n'a pas pu démarrer.";

// "📥 Télécharger": a new download whose receiver replaces any previous one.
void start_eibi_download(StationState& station, const ConsoleActions& console);
// Takes every waiting status text; true when anything changed on screen.
bool follow_eibi_download(StationState& station, const ConsoleActions& console);

} // namespace kovarel
