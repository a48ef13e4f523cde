#pragma once
// The meter readings of the simulated transceiver at a moment: a wandering S meter while
// receiving; power output, SWR, ALC and compression only while transmitting.
#include <chrono>
#include <cstdint>

#include "radio_sim/radio_state.h"

namespace kovarel {

struct MeterReadings {
    bool squelch_open = false;
    std::uint8_t s_meter = 0;      // 15 02
    std::uint8_t power_output = 0; // 15 11
    std::uint8_t swr = 0;          // 15 12
    std::uint8_t alc = 0;          // 15 13
    std::uint8_t compression = 0;  // 15 14
};

// Deterministic in `elapsed` (time since the simulation started) and the state.
MeterReadings meters_at(const RadioState& state, std::chrono::microseconds elapsed);

} // namespace kovarel
