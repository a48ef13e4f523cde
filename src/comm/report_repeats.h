#pragma once
// The worker's memory of the reports it sent to the console, to tell which ones cannot change
// what the console shows: a meter reading or a setting read (the transmit state among them)
// equal to the last one of its kind. The console's thread need not be woken for those at once;
// a transmit state that changed is never a repeat, so a key or an unkey is shown at once.
#include <array>
#include <optional>
#include <vector>

#include "comm/link_messages.h"

namespace kovarel {

class ReportRepeats {
  public:
    // True when `report` repeats the last report of its kind; remembers it either way. Scope
    // lines, errors and the transmit cut never count as repeats.
    bool repeats(const LinkEvent& report);
    // Forgets the settings read and the transmit state (meters are kept): a console that has
    // just sent a command (a keying) may show its own value, or ignore a reading, until the
    // radio is read again.
    void forget_settings() { settings_.clear(); }

  private:
    std::array<std::optional<std::uint8_t>, 256> meters_{};
    std::vector<LinkEvent> settings_; // the last reading of each kind, in no order
};

} // namespace kovarel
