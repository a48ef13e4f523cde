#pragma once
// What the reception window's selectors and switches do: each changes the console's state at
// once, marks an operator action and, with the transceiver on line, sends its command.
#include <array>
#include <cstdint>

#include "radio/radio_controls.h"

namespace kovarel {

class ConsoleActions;
struct DesktopState;

// "FIL1" to "FIL3": the current and active VFO's filter; `SetMode` with the current mode,
// then `SetDataMode` with the current data flag.
void choose_filter(ConsoleActions& console, std::uint8_t filter);
// A control's new value (a choice's value, a switch's 0 or 1): `SetControl`.
// "OFF", "AMP1", "AMP2" choose the preamp's 0, 1, 2; "FAST", "MID", "SLOW" the AGC's 1, 2, 3.
void choose_control(ConsoleActions& console, Control control, std::uint8_t value);

struct ReceptionSwitchRow {
    Control control; // a Switch row of control_table
    const char* label;
};
inline constexpr auto reception_switches = std::to_array<ReceptionSwitchRow>({
    {Control::NoiseBlanker, "NOISE BLANKER"},
    {Control::NoiseReduction, "NOISE REDUCTION"},
    {Control::Attenuator, "ATT 20dB"},
    {Control::Tuner, "TUNER INT."},
});

constexpr bool every_switch_has_one_button() {
    for (const ControlRow& row : control_table) {
        int found = 0;
        for (const ReceptionSwitchRow& button : reception_switches)
            if (button.control == row.control) ++found;
        if (found != (row.encoding.kind == ControlValue::Switch ? 1 : 0)) return false;
    }
    return true;
}
static_assert(every_switch_has_one_button(), "one button per switch of the control table");

// The switch's current value.
bool reception_switch_on(const ConsoleActions& console, Control control);
// Inverts the switch; `SetControl`.
void toggle_reception_switch(ConsoleActions& console, Control control);

// "REGLAGES GAINS & PUISSANCE": shows or hides the gains window.
void toggle_gains_window(bool& gains_window_shown);

} // namespace kovarel
