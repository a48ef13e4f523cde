#pragma once
// The simulated radio's own keyer and voice memories: a 17 text keys the transmitter for as
// long as the text takes at the keyer's speed (dot units of 1200 / WPM ms), texts sent while
// one is going follow it, 17 FF stops at once; 28 00 nn plays a memory for its length, 00 stops.
// What it does is kept as lines for the frame log ("cw CQ TEST", "cw stop", "voice 3").
#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "radio_sim/radio_state.h"

namespace kovarel {

using KeyerClock = std::chrono::steady_clock;

// Every memory of the simulated radio lasts this long.
inline constexpr std::chrono::milliseconds sim_voice_memory_length{4000};

class KeyerMemory {
  public:
    // The reply to a 17 or 28 frame's body (the bytes between the command and FD): true for
    // OK, false for NG. Keying needs CW or CW-R.
    bool keyer_frame(std::span<const std::uint8_t> body, RadioState& state,
                     KeyerClock::time_point now);
    bool voice_frame(std::span<const std::uint8_t> body, RadioState& state,
                     KeyerClock::time_point now);
    // Ends what is due by `now`.
    void advance(RadioState& state, KeyerClock::time_point now);
    std::optional<KeyerClock::time_point> next_deadline() const;
    std::vector<std::string> take_events();

  private:
    std::optional<KeyerClock::time_point> keyer_until_;
    std::optional<KeyerClock::time_point> voice_until_;
    std::vector<std::string> events_;
};

} // namespace kovarel
