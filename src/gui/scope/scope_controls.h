#pragma once
// What the spectrum window's controls do to the console: the stream and the span (sent
// whenever the link is up), the waterfall's look, and tuning from the plots.
#include <cstdint>

namespace kovarel {

class ConsoleActions;
struct ScopeState;

// "ACTIVER LE FLUX" / "DÉSACTIVER LE FLUX": the stream flag flips; `SetScope` when linked.
void toggle_scope_stream(ConsoleActions& console);

// A span picked in the list: when it is another span, taken and sent (`SetScopeSpan`) when
// linked.
void choose_scope_span(ConsoleActions& console, std::uint32_t span_hz);

// Palette, threshold or contrast changed: the waterfall is recoloured at once.
void waterfall_look_changed(ScopeState& scope);

// Tunes to the frequency under the pointer at fraction f of the plot's width.
void tune_to_fraction(ConsoleActions& console, float fraction);

// One wheel notch (direction +1 or -1) over the window: 100 Hz up to a 50 kHz span, else
// 1 kHz; `over_plot` adds one tuning step first, as the plots take the wheel themselves.
void tune_by_wheel(ConsoleActions& console, int direction, bool over_plot);

// Arrow keys while the window has the keyboard: left and right choose the next larger or
// smaller named step (a custom step stays), up and down tune by the step.
void step_larger(ConsoleActions& console);
void step_smaller(ConsoleActions& console);
void tune_by_step(ConsoleActions& console, int direction);

// The one path by which the spectrum tunes: the console's dial setting (clamped to the model's
// range, the operator action recorded, the station lists refreshed), from signed arithmetic.
void set_frequency_from_scope(ConsoleActions& console, std::int64_t hz);

} // namespace kovarel
