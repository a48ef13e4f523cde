#pragma once
// The call launcher's content, drawn inside its frame each frame.
namespace kovarel {

class ConsoleApp;

// "🎙 Lanceur d'Appel / Balise": the call slots, the beacon cycle, the sound output.
void show_keyer_content(ConsoleApp& app);

} // namespace kovarel
