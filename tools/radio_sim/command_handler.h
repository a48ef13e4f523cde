#pragma once
// How the simulated transceiver answers one CI-V frame addressed to it: queries get their
// reply, accepted settings change the state and get FB, anything malformed or unknown gets FA.
#include <span>
#include <vector>

#include "comm/civ_frame.h"
#include "radio/radio_model.h"
#include "radio_sim/meter_motion.h"
#include "radio_sim/radio_state.h"

namespace kovarel {

// `frame` is FE FE A source command [...] FD with a single FE FE preamble and A the model's
// address. The replies go from A to the frame's source, in order.
std::vector<Bytes> handle_frame(std::span<const std::uint8_t> frame, RadioState& state,
                                const RadioModel& model, const MeterReadings& meters);

} // namespace kovarel
