#pragma once
// Everything the simulated transceiver remembers: its VFOs, levels, reception functions,
// transmitter, scope and power. Plain data; the command handler reads and changes it.
#include <array>
#include <cstdint>

#include "radio/radio_controls.h"

namespace kovarel {

// One VFO as the transceiver holds it; the mode stays a raw code since the transceiver knows
// more modes than the console.
struct SimulatedVfo {
    std::uint64_t frequency_hz = 14'074'000;
    std::uint8_t mode = 0x01; // CI-V mode code
    std::uint8_t filter = 1;  // 1..3
    bool data_mode = false;
};

// The controls of a transceiver out of its box: levels at 128 except the few below, the
// switches and choices at the console's first-run values.
constexpr ControlValues fresh_controls() {
    ControlValues controls;
    for (const ControlRow& row : control_table)
        controls[row.control] = row.encoding.kind == ControlValue::Level ? 128 : row.default_value;
    controls[Control::AfGain] = 80;
    controls[Control::RfGain] = 255;
    controls[Control::Squelch] = 0;
    controls[Control::CompLevel] = 0;
    controls[Control::MonitorLevel] = 0;
    return controls;
}

struct RadioState {
    std::array<SimulatedVfo, 2> vfo{}; // A, B
    bool vfo_b_active = false;
    bool split = false;

    // Every row of control_table, read and set at its address (a switch kept as 0 or 1).
    ControlValues controls = fresh_controls();

    bool ptt = false;
    // The radio's own keyer sending a text, or a voice memory playing: it transmits meanwhile.
    bool keyer_sending = false;
    bool voice_playing = false;

    bool scope_on = false;
    bool scope_output = false;   // waveform data sent over CI-V
    std::uint8_t scope_mode = 0; // 00 centre, 01 fixed, 02 scroll-centre, 03 scroll-fixed
    std::uint32_t scope_half_span = 25'000; // Hz, the "±" value

    bool powered = true;

    SimulatedVfo& active() { return vfo[vfo_b_active ? 1 : 0]; }
    const SimulatedVfo& active() const { return vfo[vfo_b_active ? 1 : 0]; }
    bool transmitting() const { return ptt || keyer_sending || voice_playing; }
    bool scope_streaming() const { return powered && scope_on && scope_output; }
};

} // namespace kovarel
