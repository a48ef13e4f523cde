#pragma once
// What the reception window's selectors and switches do: each changes the console's state at
// once, marks an operator action and, with the transceiver on line, sends its command.
#include <array>
#include <cstdint>

namespace kovarel {

class ConsoleApp;

// "FIL1" to "FIL3": the current and active VFO's filter; `SetMode` with the current mode,
// then `SetDataMode` with the current data flag.
void choose_filter(ConsoleApp& app, std::uint8_t filter);
// "OFF", "AMP1", "AMP2": 0, 1, 2; `SetPreamp`.
void choose_preamp(ConsoleApp& app, std::uint8_t preamp);
// "FAST", "MID", "SLOW": 1, 2, 3; `SetAgc`.
void choose_agc(ConsoleApp& app, std::uint8_t agc);

enum class ReceptionSwitch : std::uint8_t { NoiseBlanker, NoiseReduction, Attenuator, Tuner };

struct ReceptionSwitchRow {
    ReceptionSwitch which;
    const char* label;
};
inline constexpr std::array<ReceptionSwitchRow, 4> reception_switches{{
    {ReceptionSwitch::NoiseBlanker, "NOISE BLANKER"},
    {ReceptionSwitch::NoiseReduction, "NOISE REDUCTION"},
    {ReceptionSwitch::Attenuator, "ATT 20dB"},
    {ReceptionSwitch::Tuner, "TUNER INT."},
}};

// The switch's current value.
bool reception_switch_on(const ConsoleApp& app, ReceptionSwitch which);
// Inverts the switch; `SetNoiseBlanker`, `SetNoiseReduction`, `SetAttenuator` or `SetTuner`.
void toggle_reception_switch(ConsoleApp& app, ReceptionSwitch which);

// "REGLAGES GAINS & PUISSANCE": shows or hides the gains window.
void toggle_gains_window(ConsoleApp& app);

} // namespace kovarel
