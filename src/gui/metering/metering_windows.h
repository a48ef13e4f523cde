#pragma once
// The metering windows' contents, drawn inside their frames each frame.
namespace kovarel {

class ConsoleApp;

// "📊 Réception & Métrologie": the meters and the receiver's switches.
void show_reception_content(ConsoleApp& app);
// "🎚 Réglages Gains & Niveaux": the level sliders.
void show_gains_content(ConsoleApp& app);

} // namespace kovarel
