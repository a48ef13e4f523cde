#pragma once
// The tuning windows' contents, drawn inside their frames each frame.
namespace kovarel {

class ConsoleActions;
struct TuningState;
struct WindowLook;
class ViewportHost;

// "🎛 Double VFO & Modes": the two VFOs, the frequency display and knob, modes and filters.
void show_vfo_content(TuningState& tuning, ConsoleActions& console, const WindowLook& look);
// After the VFO window's content: the frames that tuning and the blinking cursor need.
void finish_vfo_window(const TuningState& tuning, const ConsoleActions& console,
                       ViewportHost& host);

} // namespace kovarel
