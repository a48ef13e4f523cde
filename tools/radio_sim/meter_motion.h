#pragma once
// The meter readings of the simulated transceiver at a moment: a wandering S meter while
// receiving; power output, SWR, ALC and compression only while transmitting.
#include <chrono>
#include <cstdint>

#include "radio/radio_meters.h"
#include "radio_sim/radio_state.h"

namespace kovarel {

// Deterministic in `elapsed` (time since the simulation started) and the state.
MeterReadings meters_at(const RadioState& state, std::chrono::microseconds elapsed);

} // namespace kovarel
