#pragma once
// What the VFO keeps between frames besides the transceiver's state: the throttle of the
// frequency sets, the knob's position and the pointer over the frequency digits.
#include <cstdint>
#include <optional>

#include "gui/app/console_clock.h"

namespace kovarel {

struct TuningState {
    // The last frequency sent to (or reported by) the radio: a different dial is still to send.
    std::uint64_t last_sent_frequency = 0;
    ConsoleInstant last_frequency_send;
    // The command queue's sent count just after the last frequency set, until the worker took it.
    std::optional<std::uint64_t> frequency_set_mark;
    bool pointer_over_frequency_display = false;
    float knob_angle = 0.0f;
    float knob_remainder = 0.0f;
};

} // namespace kovarel
