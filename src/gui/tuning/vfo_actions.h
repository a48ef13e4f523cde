#pragma once
// What the VFO panel's buttons do: each changes the console's state at once and, when the
// transceiver is on line, sends its command. The state reaches a transceiver that comes on line
// later with the state push.
#include <cstddef>
#include <string>

#include "radio/operating_mode.h"

namespace kovarel {

class ConsoleActions;

// "Activer" under VFO A (false) or VFO B (true): that VFO becomes the active one, its values
// the current ones; `SelectVfo`.
void select_vfo(ConsoleActions& console, bool vfo_b);
// "A / B": the other VFO becomes active, its values the current ones; `SwapVfo`. The stored
// VFOs are not swapped here: the transceiver's reports bring any change.
void swap_vfo(ConsoleActions& console);
// "A = B": the active VFO's values copied into the other; `EqualizeVfo`.
void equalize_vfo(ConsoleActions& console);
// "SPLIT": split inverted; `SetSplit`.
void toggle_split(ConsoleActions& console);
// A mode button: the current and active VFO's mode; `SetMode` with the current filter, then
// `SetDataMode` with the current data flag.
void choose_mode(ConsoleActions& console, OperatingMode mode);
// "DATA (D)": the data flag inverted; `SetDataMode`.
void toggle_data_mode(ConsoleActions& console);
// The transmit button. Only while on line does it key or release the transmitter: a click off
// line would leave the flag set for the state push to key the transmitter as the link comes up.
void toggle_transmit(ConsoleActions& console);
// "LOCK": the space bar latches instead of push-to-talk. Nothing is sent.
void toggle_tx_lock(ConsoleActions& console);
// A click on digit `index` (0 = leftmost) of the `count`-digit display sets the tuning step.
void choose_step_digit(ConsoleActions& console, std::size_t index, std::size_t count);

// "TX ACTIF" while transmitting, "RX ACTIF" with the transceiver on, otherwise "RX VEILLE".
std::string transmit_button_text(const ConsoleActions& console);

} // namespace kovarel
