#pragma once
// The simulated transceiver as a pure object: fed the bytes it receives, it gives the frames
// it sends back; ticked, it gives what it sends on its own (scope sweeps). No I/O, no clock of
// its own: every call carries the current instant.
#include <chrono>
#include <optional>
#include <span>
#include <vector>

#include "comm/civ_frame.h"
#include "radio_sim/keyer_memory.h"
#include "radio_sim/panel_action.h"
#include "radio_sim/power_on_detector.h"
#include "radio_sim/radio_state.h"
#include "radio_sim/sim_options.h"

namespace kovarel {

using SimTime = std::chrono::steady_clock::time_point;

enum class PowerState { Off, Waking, On };

// The operator turning the main knob steadily: `step_hz` every `period`, for `duration`.
struct KnobTurn {
    std::int64_t step_hz = 0;
    std::chrono::milliseconds period{50};
    std::chrono::milliseconds duration{0};
};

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

    // Starts turning the knob at `now`, ending a turn still going.
    void start_knob_turn(KnobTurn turn, SimTime now);
    // The frequencies the knob turn tuned to since the last call, in order.
    std::vector<std::uint64_t> take_knob_steps();
    // What the keyer and the voice memories did since the last call ("cw CQ TEST").
    std::vector<std::string> take_keyer_events() { return keyer_.take_events(); }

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
    KeyerMemory keyer_;
    PowerOnDetector detector_;
    std::optional<SimTime> wake_at_; // set while waking
    std::optional<SimTime> next_sweep_;
    std::optional<KnobTurn> knob_;
    SimTime knob_start_{};
    std::int64_t knob_steps_done_ = 0;
    std::vector<std::uint64_t> knob_steps_;
    std::vector<Bytes> turn_knob(SimTime now);
    std::optional<SimTime> next_knob_step() const;
};

} // namespace kovarel
