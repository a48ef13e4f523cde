#pragma once
// The simulated transceiver's tuning as one line of text, for the frame log: what a test reads
// to learn where the radio ended, without a query that would change it.
#include <string>

#include "radio_sim/radio_state.h"

namespace kovarel {

// "state A 14074000 01 1 0 B 7100000 02 2 0 selected A split 0": for each VFO its frequency in
// Hz, CI-V mode code (two hex digits), filter and DATA flag; then the selected VFO and split.
std::string describe_tuning(const RadioState& state);

} // namespace kovarel
