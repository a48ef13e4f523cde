#include "gui/scope/scope_controls.h"

#include <algorithm>

#include "gui/app/console_app.h"
#include "gui/scope/scope_tuning.h"
#include "gui/station/station_tuning.h"
#include "gui/tuning/frequency_digits.h"
#include "gui/tuning/vfo_tuning.h"

namespace kovarel {

namespace {

std::int64_t signed_hz(std::uint64_t hz) {
    return static_cast<std::int64_t>(hz);
}
} // namespace

void toggle_scope_stream(ConsoleApp& app) {
    app.radio.scope_enabled = !app.radio.scope_enabled;
    app.mark_operator_action();
    if (app.connection.link_up) app.send(cmd::SetScope{app.radio.scope_enabled});
}

void choose_scope_span(ConsoleApp& app, std::uint32_t span_hz) {
    if (span_hz == app.radio.scope_span_hz) return;
    app.radio.scope_span_hz = span_hz;
    app.mark_operator_action();
    if (app.connection.link_up) app.send(cmd::SetScopeSpan{span_hz});
}

void waterfall_look_changed(ConsoleApp& app) {
    rebuild_waterfall(app.scope);
}

void set_frequency_from_scope(ConsoleApp& app, std::int64_t hz) {
    // Below zero hertz (a step down near the bottom of the range) is the bottom of the range.
    set_dial_frequency(app, static_cast<std::uint64_t>(std::max<std::int64_t>(hz, 0)));
}

void tune_to_fraction(ConsoleApp& app, float fraction) {
    const std::uint64_t hz = cursor_frequency(app.radio.frequency_hz, app.radio.scope_span_hz,
                                              fraction, app.link.model());
    set_frequency_from_scope(app, signed_hz(hz));
}

void tune_by_wheel(ConsoleApp& app, int direction, bool over_plot) {
    if (direction == 0) return;
    const std::int64_t sign = direction > 0 ? 1 : -1;
    if (over_plot) tune_by_step(app, direction);
    set_frequency_from_scope(app, signed_hz(app.radio.frequency_hz) +
                                      sign * frequency_quantum(app.radio.scope_span_hz));
}

void step_larger(ConsoleApp& app) {
    app.radio.step_hz = larger_named_step(app.radio.step_hz);
}

void step_smaller(ConsoleApp& app) {
    app.radio.step_hz = smaller_named_step(app.radio.step_hz);
}

void tune_by_step(ConsoleApp& app, int direction) {
    if (direction != 0) tune_by_steps(app, direction > 0 ? 1 : -1);
}

} // namespace kovarel
