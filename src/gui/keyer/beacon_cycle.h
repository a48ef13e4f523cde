#pragma once
// The beacon cycle: key the transmitter and play the selected slot's MP3 for its transmit time,
// unkey for its listen time, again until stopped. Stepped once per frame on the console's clock.
#include <string>

namespace kovarel {

class ConsoleActions;
struct KeyerState;
class ViewportHost;

// "▶ DÉMARRER LA BOUCLE": the next step begins the first call.
void start_call_loop(KeyerState& keyer);
// Player dropped, transmitter unkeyed and data mode off (`SetPtt` false, then `SetDataMode`
// false), loop back to its starting state.
void stop_call_loop(KeyerState& keyer, ConsoleActions& console);
// The frame's step while the loop runs: phase changes once a phase has run its length, a
// transmitter keyed or unkeyed by hand stops the loop, and so does closing the window. Asks for
// the next frame at the phase's end, and at least every 50 ms.
void step_call_loop(KeyerState& keyer, ConsoleActions& console, bool window_shown,
                    ViewportHost& host);

// Seconds left in the current phase (never below zero) and the part of it gone, 0 to 1.
double phase_seconds_left(const KeyerState& keyer, const ConsoleActions& console);
float phase_progress(const KeyerState& keyer, const ConsoleActions& console);
// "{:.1}s restantes".
std::string countdown_text(double seconds_left);

} // namespace kovarel
