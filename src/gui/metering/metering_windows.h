#pragma once
// The metering windows' contents, drawn inside their frames each frame.
namespace kovarel {

class ConsoleActions;

// "📊 Réception & Métrologie": the meters and the receiver's switches.
void show_reception_content(ConsoleActions& console, bool& gains_window_shown);
// "🎚 Réglages Gains & Niveaux": the level sliders.
void show_gains_content(ConsoleActions& console);

} // namespace kovarel
