#pragma once
// The tuned frequency follows the dial at most every 50 ms: a knob turned fast sends the last
// frequency, not every step.
#include <chrono>

#include "gui/tuning/tuning_state.h"

namespace kovarel {

class ConsoleActions;
class ViewportHost;

inline constexpr auto frequency_send_period = std::chrono::milliseconds(50);

// The frame's step: sees the last set taken by the worker, sends the dial when it is due, and
// asks for a frame while one waits.
void send_frequency_when_due(TuningState& tuning, ConsoleActions& console, ViewportHost& host);
// Sends the tuned frequency when it changed and the 50 ms have passed; true when it did. Also
// run after the windows, so a frequency tuned in this frame leaves without waiting a frame.
bool send_frequency_if_due(TuningState& tuning, ConsoleActions& console);
// A tune of its own (a band, a spot, a memory): on line, the dial goes out now, even unchanged,
// ahead of the mode the caller sends; the knob's next set waits its 50 ms after it. What goes
// out is what counts as sent, so a clamped dial is sent once. Off line the dial counts as sent:
// the state push of the next connection carries it.
void send_frequency_now(TuningState& tuning, ConsoleActions& console);

} // namespace kovarel
