#pragma once
// The radio as a peer's clients (the CAT bridge's program, the network server's programs) see
// it: the worker's reports, and what a client just set until the radio's next report says
// otherwise; and the one rule for queueing their requests to the worker.
#include <cstdint>
#include <initializer_list>

#include "comm/link_context.h"

namespace kovarel {

// How many of a peer's requests may wait for the worker, which writes one every 20 ms; a
// request beyond them is refused, except a PTT release.
inline constexpr std::size_t peer_backlog_limit = 8;

class PeerRadio {
  public:
    PeerRadio(const RadioModel& model, CommandSender commands);

    // Frequency, mode, VFO, split and transmit reports update the view; the rest is dropped.
    void apply(const LinkEvent& event);
    // Queues commands for the worker, all or none, within the backlog limit (a PTT release
    // always goes). A client sending faster than the worker writes is refused rather than let
    // its backlog delay everything after it.
    bool submit(std::initializer_list<LinkCommand> batch);

    const RadioModel& model() const { return model_; }
    std::uint64_t frequency_hz = 14'074'000;
    OperatingMode mode = OperatingMode::Usb;
    std::uint8_t filter = 1;
    bool data = false;
    bool transmitting = false;
    bool vfo_b = false;
    bool split = false;

  private:
    RadioModel model_;
    CommandSender commands_;
};

} // namespace kovarel
