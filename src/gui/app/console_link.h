#pragma once
// The connection as the console holds it: the worker's queue ends, whether the link is up and
// the transceiver has answered, the state push still being taken, and the automatic
// reconnections the power button allows.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/link_context.h"
#include "gui/app/console_clock.h"

namespace kovarel {

struct ConsoleLink {
    std::optional<CommandSender> command_sender;
    std::optional<EventReceiver> event_receiver;
    StopFlag stop_flag = std::make_shared<std::atomic<bool>>(false); // this connection's
    bool link_up = false;
    bool transceiver_on = false;
    // The command queue's sent count just after the state push; set until the worker took it all.
    std::optional<std::uint64_t> state_push_end;
    std::uint64_t reconnection_budget = 0;
    std::optional<ConsoleInstant> reconnection_deadline;
    // The serial ports the configuration window offers, from the last good enumeration.
    std::vector<std::string> serial_ports;
};

} // namespace kovarel
