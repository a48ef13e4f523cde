#include "gui/scope/scope_controls.h"

#include <algorithm>

#include "gui/app/console_actions.h"
#include "gui/scope/scope_state.h"
#include "gui/scope/scope_tuning.h"
#include "gui/tuning/frequency_digits.h"
#include "gui/tuning/vfo_tuning.h"

namespace kovarel {

namespace {

std::int64_t signed_hz(std::uint64_t hz) {
    return static_cast<std::int64_t>(hz);
}
} // namespace

void toggle_scope_stream(ConsoleActions& console) {
    console.radio_status().scope_enabled = !console.radio_status().scope_enabled;
    console.mark_operator_action();
    if (console.link_state().link_up)
        console.send(cmd::SetScope{console.radio_status().scope_enabled});
}

void choose_scope_span(ConsoleActions& console, std::uint32_t span_hz) {
    if (span_hz == console.radio_status().scope_span_hz) return;
    console.radio_status().scope_span_hz = span_hz;
    console.mark_operator_action();
    if (console.link_state().link_up) console.send(cmd::SetScopeSpan{span_hz});
}

void waterfall_look_changed(ScopeState& scope) {
    rebuild_waterfall(scope);
}

void set_frequency_from_scope(ConsoleActions& console, std::int64_t hz) {
    // Below zero hertz (a step down near the bottom of the range) is the bottom of the range.
    console.tune_dial(static_cast<std::uint64_t>(std::max<std::int64_t>(hz, 0)));
}

void tune_to_fraction(ConsoleActions& console, float fraction) {
    const std::uint64_t hz =
        cursor_frequency(console.radio_status().frequency_hz, console.radio_status().scope_span_hz,
                         fraction, console.link_settings().model());
    set_frequency_from_scope(console, signed_hz(hz));
}

void tune_by_wheel(ConsoleActions& console, int direction, bool over_plot) {
    if (direction == 0) return;
    const std::int64_t sign = direction > 0 ? 1 : -1;
    if (over_plot) tune_by_step(console, direction);
    set_frequency_from_scope(console,
                             signed_hz(console.radio_status().frequency_hz) +
                                 sign * frequency_quantum(console.radio_status().scope_span_hz));
}

void step_larger(ConsoleActions& console) {
    console.radio_status().step_hz = larger_named_step(console.radio_status().step_hz);
}

void step_smaller(ConsoleActions& console) {
    console.radio_status().step_hz = smaller_named_step(console.radio_status().step_hz);
}

void tune_by_step(ConsoleActions& console, int direction) {
    if (direction != 0) tune_by_steps(console, direction > 0 ? 1 : -1);
}

} // namespace kovarel
