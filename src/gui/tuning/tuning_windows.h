#pragma once
// The tuning windows' contents, drawn inside their frames each frame.
namespace kovarel {

class ConsoleApp;
class ViewportHost;

// "🎛 Double VFO & Modes": the two VFOs, the frequency display and knob, modes and filters.
void show_vfo_content(ConsoleApp& app);
// After the VFO window's content, on its own keyboard input: the space bar, and the frames
// that tuning and the blinking cursor need.
void finish_vfo_window(ConsoleApp& app, ViewportHost& host);

} // namespace kovarel
