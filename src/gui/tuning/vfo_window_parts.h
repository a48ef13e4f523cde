#pragma once
// The VFO window's parts, each drawn at the cursor inside a column `left`, `width` wide.
namespace kovarel {

class ConsoleActions;
struct TuningState;

// The two VFO frames: lamp, title, frequency, mode and filter, "actif" or "Activer".
void show_vfo_frames(ConsoleActions& app, float left, float width);
// The large digit display with its step cursor and step line; it owns the wheel and arrows.
void show_frequency_display(TuningState& tuning, ConsoleActions& console, bool focused, float left,
                            float width);
// The tuning knob, dragged to tune.
void show_tuning_knob(TuningState& tuning, ConsoleActions& app, float left, float width);

} // namespace kovarel
