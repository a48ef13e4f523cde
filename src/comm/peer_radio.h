#pragma once
// The radio as a peer's clients (the CAT bridge's program, the network server's programs) see
// it: the worker's reports, and what a client just set until the radio's next report says
// otherwise; and the one rule for queueing their requests to the worker.
#include <cstdint>
#include <initializer_list>

#include "comm/link_context.h"

namespace kovarel {

// How many of a peer's requests may wait for the worker, which writes one every 20 ms; a
// request beyond them is refused, except a PTT release, of which one at most waits. A set that
// replaces a waiting one of the same kind does not count.
inline constexpr std::size_t peer_backlog_limit = 8;

// One VFO as a peer's clients see it.
struct VfoCopy {
    std::uint64_t frequency_hz = 14'074'000;
    OperatingMode mode = OperatingMode::Usb;
    std::uint8_t filter = 1;
    bool data = false;
};

class PeerRadio {
  public:
    PeerRadio(const RadioModel& model, CommandSender commands);

    // Frequency, mode, VFO, split and transmit reports update the view; the rest is dropped.
    void apply(const LinkEvent& event);
    // Queues commands for the worker, all or none, within the backlog limit. A client sending
    // faster than the worker writes is refused rather than let its backlog delay everything
    // after it. A frequency or mode set still waiting, with only other sets queued after it, is
    // replaced by a newer one of the same kind: the last value always reaches the radio, as
    // with the console's own tuning. A PTT release always goes, and replaces a release of this
    // peer still waiting: the queue holds one release at most whatever a client sends.
    bool submit(std::initializer_list<LinkCommand> batch);

    // The VFO the radio does not show: `frequency_hz`, `mode`, `filter` and `data` are the
    // selected one's.
    VfoCopy selected() const { return {frequency_hz, mode, filter, data}; }
    VfoCopy unselected;
    // Whether `unselected` holds what the radio reported or a client set, rather than a guess.
    bool unselected_known = false;
    // VFO A or VFO B, whichever the radio shows.
    VfoCopy vfo(bool vfo_b) const { return vfo_b == this->vfo_b ? selected() : unselected; }

    const RadioModel& model() const { return model_; }
    std::uint64_t frequency_hz = 14'074'000;
    OperatingMode mode = OperatingMode::Usb;
    std::uint8_t filter = 1;
    bool data = false;
    bool transmitting = false;
    bool vfo_b = false;
    bool split = false;
    // A report has come from the radio since the link started, and no link error since.
    bool radio_heard = false;

  private:
    RadioModel model_;
    CommandSender commands_;
};

} // namespace kovarel
