#pragma once
// The tuning windows' contents, drawn inside their frames each frame.
namespace kovarel {

class ConsoleApp;

// "🎛 Double VFO & Modes": the two VFOs, the frequency display and knob, modes and filters.
void show_vfo_content(ConsoleApp& app);

} // namespace kovarel
