#pragma once
// The simulated transceiver as a pure object: fed the bytes it receives, it gives the frames
// it sends back; ticked, it gives what it sends on its own (scope sweeps). No I/O, no clock of
// its own: every call carries the current instant.
#include <chrono>
#include <optional>
#include <span>
#include <vector>

#include "comm/civ_frame.h"
#include "radio_sim/panel_action.h"
#include "radio_sim/power_on_detector.h"
#include "radio_sim/radio_state.h"
#include "radio_sim/sim_options.h"

namespace kovarel {

using SimTime = std::chrono::steady_clock::time_point;

enum class PowerState { Off, Waking, On };

struct SimExchange {
    std::vector<Bytes> received; // whole frames cut from the input, as they arrived
    std::vector<Bytes> sent;     // frames to send, in order
};

class SimulatedRadio {
public:
    SimulatedRadio(SimOptions options, SimTime start);

    SimExchange receive(std::span<const std::uint8_t> bytes, SimTime now);
    // An operator's action on the front panel; with --transceive, the broadcasts it causes.
    // A frequency outside the model's range is ignored, as the dial stops at the band edges.
    std::vector<Bytes> operate(const PanelAction& action, SimTime now);
    // Unsolicited output due at `now`: at most one scope sweep per call.
    std::vector<Bytes> tick(SimTime now);
    // When tick() next has something to do, if ever.
    std::optional<SimTime> next_deadline() const;

    PowerState power() const;
    const RadioState& state() const { return state_; }
    const SimOptions& options() const { return options_; }

private:
    void advance(SimTime now);
    void answer(std::span<const std::uint8_t> frame, SimTime now, std::vector<Bytes>& sent);
    void broadcast_changes(const SimulatedVfo& before, std::vector<Bytes>& sent) const;
    std::chrono::microseconds elapsed(SimTime now) const;
    std::chrono::microseconds sweep_period() const;

    SimOptions options_;
    SimTime start_;
    RadioState state_;
    FrameSplitter splitter_;
    PowerOnDetector detector_;
    std::optional<SimTime> wake_at_; // set while waking
    std::optional<SimTime> next_sweep_;
};

} // namespace kovarel
