#pragma once
// The call launcher's content, drawn inside its frame each frame.
namespace kovarel {

class ConsoleActions;
struct KeyerState;
struct WindowLook;

// "🎙 Lanceur d'Appel / Balise": the call slots, the beacon cycle, the sound output.
void show_keyer_content(KeyerState& keyer, ConsoleActions& console, const WindowLook& look);

} // namespace kovarel
