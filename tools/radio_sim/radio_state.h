#pragma once
// Everything the simulated transceiver remembers: its VFOs, levels, reception functions,
// transmitter, scope and power. Plain data; the command handler reads and changes it.
#include <array>
#include <cstdint>

#include "comm/radio_levels.h"

namespace kovarel {

// One VFO as the transceiver holds it; the mode stays a raw code since the transceiver knows
// more modes than the console.
struct SimulatedVfo {
    std::uint64_t frequency_hz = 14'074'000;
    std::uint8_t mode = 0x01; // CI-V mode code
    std::uint8_t filter = 1;  // 1..3
    bool data_mode = false;
};

// The levels of a transceiver out of its box: 128, except the few below.
constexpr LevelValues fresh_levels() {
    LevelValues levels;
    levels.values.fill(128);
    levels[Level::AfGain] = 80;
    levels[Level::RfGain] = 255;
    levels[Level::Squelch] = 0;
    levels[Level::CompLevel] = 0;
    levels[Level::MonitorLevel] = 0;
    return levels;
}

struct RadioState {
    std::array<SimulatedVfo, 2> vfo{}; // A, B
    bool vfo_b_active = false;
    bool split = false;

    // Levels 0..255, as read and set at their level_table address.
    LevelValues levels = fresh_levels();

    // Functions set with 16 xx, kept as the raw byte the transceiver reports.
    std::uint8_t preamp = 0;          // 0 off, 1, 2
    std::uint8_t agc = 2;             // 1 fast, 2 mid, 3 slow
    std::uint8_t noise_blanker = 0;   // 0, 1
    std::uint8_t noise_reduction = 0; // 0, 1

    bool attenuator = false;
    bool tuner = false;
    bool ptt = false;

    bool scope_on = false;
    bool scope_output = false;              // waveform data sent over CI-V
    std::uint8_t scope_mode = 0;            // 00 centre, 01 fixed, 02 scroll-centre, 03 scroll-fixed
    std::uint32_t scope_half_span = 25'000; // Hz, the "±" value

    bool powered = true;

    SimulatedVfo& active() { return vfo[vfo_b_active ? 1 : 0]; }
    const SimulatedVfo& active() const { return vfo[vfo_b_active ? 1 : 0]; }
    bool scope_streaming() const { return powered && scope_on && scope_output; }
};

} // namespace kovarel
