#include "gui/tuning/vfo_tuning.h"

#include <cmath>
#include <limits>

#include "gui/app/console_actions.h"
#include "gui/tuning/frequency_digits.h"
#include "gui/tuning/tuning_state.h"

namespace kovarel {

namespace {
constexpr std::uint64_t u64_max = std::numeric_limits<std::uint64_t>::max();
constexpr float knob_points_per_step = 5.0f;
constexpr float knob_radians_per_point = 0.05f;

std::uint64_t saturating_product(std::uint64_t a, std::uint64_t b) {
    if (a != 0 && b > u64_max / a) return u64_max;
    return a * b;
}

std::uint64_t magnitude(std::int64_t steps) {
    // -(steps + 1) + 1 keeps the most negative step count in range.
    return steps >= 0 ? static_cast<std::uint64_t>(steps)
                      : static_cast<std::uint64_t>(-(steps + 1)) + 1;
}
} // namespace

std::uint64_t clamp_frequency(std::uint64_t hz, const RadioModel& model) {
    if (hz < lowest_settable_hz) return lowest_settable_hz;
    if (hz > model.max_hz) return model.max_hz;
    return hz;
}

std::uint64_t stepped_frequency(std::uint64_t hz, std::int64_t steps, std::uint64_t step_hz,
                                const RadioModel& model) {
    const std::uint64_t distance = saturating_product(magnitude(steps), step_hz);
    std::uint64_t moved = 0;
    if (steps >= 0)
        moved = distance > u64_max - hz ? u64_max : hz + distance;
    else
        moved = distance > hz ? 0 : hz - distance;
    return clamp_frequency(moved, model);
}

bool set_frequency(ConsoleActions& console, std::uint64_t requested_hz) {
    const std::uint64_t hz = clamp_frequency(requested_hz, console.link_settings().model());
    if (hz == console.radio_status().frequency_hz) return false;
    console.radio_status().frequency_hz = hz;
    console.radio_status().active_vfo().frequency_hz = hz;
    console.mark_operator_action();
    console.dial_moved();
    return true;
}

bool tune_by_steps(ConsoleActions& console, std::int64_t steps) {
    return set_frequency(console, stepped_frequency(console.radio_status().frequency_hz, steps,
                                                    console.radio_status().step_hz,
                                                    console.link_settings().model()));
}

KnobTurn turn_knob(float angle, float remainder, float dx, float dy) {
    KnobTurn turn{angle, remainder, 0};
    const float d = dx - dy;
    if (d == 0.0f || !std::isfinite(d)) return turn;
    turn.angle = std::remainder(angle + knob_radians_per_point * d, 2.0f * 3.14159265f);
    turn.remainder = remainder + d;
    const float whole = std::trunc(turn.remainder / knob_points_per_step);
    turn.steps = static_cast<std::int64_t>(whole);
    turn.remainder -= knob_points_per_step * whole;
    return turn;
}

bool drag_knob(TuningState& tuning, ConsoleActions& console, float dx, float dy) {
    const KnobTurn turn = turn_knob(tuning.knob_angle, tuning.knob_remainder, dx, dy);
    tuning.knob_angle = turn.angle;
    tuning.knob_remainder = turn.remainder;
    return turn.steps != 0 && tune_by_steps(console, turn.steps);
}

bool apply_tuning_input(ConsoleActions& console, const TuningInput& input) {
    if (!input.pointer_over_display || !transceiver_on_line(console.link_state())) return false;
    bool changed = false;
    if (input.wheel != 0.0f)
        changed = tune_by_steps(console, input.wheel > 0.0f ? 1 : -1) || changed;
    if (input.text_field_focused) return changed;
    if (input.left)
        console.radio_status().step_hz = larger_named_step(console.radio_status().step_hz);
    if (input.right)
        console.radio_status().step_hz = smaller_named_step(console.radio_status().step_hz);
    if (input.up) changed = tune_by_steps(console, 1) || changed;
    if (input.down) changed = tune_by_steps(console, -1) || changed;
    return changed;
}

} // namespace kovarel
