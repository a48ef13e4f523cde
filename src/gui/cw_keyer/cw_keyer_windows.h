#pragma once
// The CW keyer's content, drawn inside its frame each frame.
namespace kovarel {

class ConsoleActions;
struct CwKeyerState;
struct WindowLook;

// "⌨ Manipulateur CW": the radio's state for keying, the station and correspondent, the text
// line, the ten macros (F1..F10), the sending's progress, the keyer's speed and break-in.
void show_cw_keyer_content(CwKeyerState& keyer, ConsoleActions& console, const WindowLook& look);

} // namespace kovarel
