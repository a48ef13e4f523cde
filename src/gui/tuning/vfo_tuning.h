#pragma once
// Tuning the console's dial: set frequency with its clamp, steps of the tuning step from the
// wheel, the arrow keys and the knob. Every panel tunes through set_frequency; none sends the
// frequency itself: the frequency throttle follows the dial at most every 50 ms, and sends it
// at once for a tune of its own (a band, a spot, a memory: `send_dial_now`).
#include <cstdint>

#include "gui/app/link_status.h" // transceiver_on_line
#include "radio/radio_model.h"

namespace kovarel {

class ConsoleActions;
struct TuningState;

inline constexpr std::uint64_t lowest_settable_hz = 30'000;

// A requested frequency within what the model accepts: 30 000 Hz at the bottom, the model's
// highest frequency at the top.
std::uint64_t clamp_frequency(std::uint64_t hz, const RadioModel& model);

// `hz` moved by `steps` tuning steps, clamped to the model's range. The arithmetic saturates:
// a step down from the bottom stays at the bottom and never wraps round to the top.
std::uint64_t stepped_frequency(std::uint64_t hz, std::int64_t steps, std::uint64_t step_hz,
                                const RadioModel& model);

// Clamps the request; when it differs from the current frequency, stores it as the current
// frequency and the active VFO's, marks an operator action and flags the nearby lists for a
// refresh. True when the frequency changed.
bool set_frequency(ConsoleActions& console, std::uint64_t requested_hz);

// Set frequency with the current frequency moved by `steps` tuning steps.
bool tune_by_steps(ConsoleActions& console, std::int64_t steps);

// The knob after a drag: d = dx - dy points (right and up turn clockwise) turn it by 0.05 d
// radians; every whole 5 points of drag is one step, the rest carries over.
struct KnobTurn {
    float angle = 0.0f;
    float remainder = 0.0f;
    std::int64_t steps = 0;
};
KnobTurn turn_knob(float angle, float remainder, float dx, float dy);

// One frame of dragging the knob: the knob turns and the dial follows its whole steps. True
// when the frequency changed.
bool drag_knob(TuningState& tuning, ConsoleActions& console, float dx, float dy);

// The frame's tuning input over the frequency display.
struct TuningInput {
    bool pointer_over_display = false;
    float wheel = 0.0f; // vertical scroll this frame, positive upwards
    bool up = false;    // arrow keys pressed this frame
    bool down = false;
    bool left = false;
    bool right = false;
    bool text_field_focused = false; // the arrows belong to the text field
};

// The wheel and the arrow keys, acting only with the pointer on the display and the
// transceiver on line: one step per frame of scrolling whatever its amount, up and down tune
// by the step, left and right pick the next larger or smaller named step. True when the
// frequency changed.
bool apply_tuning_input(ConsoleActions& console, const TuningInput& input);

} // namespace kovarel
