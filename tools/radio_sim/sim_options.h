#pragma once
// How the simulated transceiver behaves, chosen when it is created.
#include <array>
#include <chrono>
#include <cstdint>

#include "radio/radio_model.h"

namespace kovarel {

struct SimOptions {
    RadioModel model = radio_models[0];
    bool start_off = false;                     // wakes only on the power-on burst
    std::chrono::milliseconds wake_delay{1500}; // from the burst to answering
    bool echo = false;                          // repeat every received frame, as a shared bus does
    bool transceive = false;                    // broadcast frequency and mode changes
    double scope_rate = 10.0;                   // sweeps per second while the scope streams
    // What VFO A and VFO B hold at start: frequency and CI-V mode code.
    std::array<std::uint64_t, 2> start_frequency_hz{14'074'000, 14'074'000};
    std::array<std::uint8_t, 2> start_mode{0x01, 0x01};
};

} // namespace kovarel
