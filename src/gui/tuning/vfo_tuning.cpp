#include "gui/tuning/vfo_tuning.h"

#include <cmath>
#include <limits>

#include "gui/app/console_app.h"
#include "gui/tuning/frequency_digits.h"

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

bool set_frequency(ConsoleApp& app, std::uint64_t requested_hz) {
    const std::uint64_t hz = clamp_frequency(requested_hz, app.link.model());
    if (hz == app.radio.frequency_hz) return false;
    app.radio.frequency_hz = hz;
    app.radio.active_vfo().frequency_hz = hz;
    app.mark_operator_action();
    app.station.nearby_lists_stale = true;
    return true;
}

bool tune_by_steps(ConsoleApp& app, std::int64_t steps) {
    return set_frequency(
        app, stepped_frequency(app.radio.frequency_hz, steps, app.radio.step_hz, app.link.model()));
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

bool drag_knob(ConsoleApp& app, float dx, float dy) {
    const KnobTurn turn = turn_knob(app.tuning.knob_angle, app.tuning.knob_remainder, dx, dy);
    app.tuning.knob_angle = turn.angle;
    app.tuning.knob_remainder = turn.remainder;
    return turn.steps != 0 && tune_by_steps(app, turn.steps);
}

bool apply_tuning_input(ConsoleApp& app, const TuningInput& input) {
    if (!input.pointer_over_display || !transceiver_on_line(app)) return false;
    bool changed = false;
    if (input.wheel != 0.0f) changed = tune_by_steps(app, input.wheel > 0.0f ? 1 : -1) || changed;
    if (input.text_field_focused) return changed;
    if (input.left) app.radio.step_hz = larger_named_step(app.radio.step_hz);
    if (input.right) app.radio.step_hz = smaller_named_step(app.radio.step_hz);
    if (input.up) changed = tune_by_steps(app, 1) || changed;
    if (input.down) changed = tune_by_steps(app, -1) || changed;
    return changed;
}

} // namespace kovarel
