#pragma once
// The call launcher's part of the frame: a file dialog's answer, then the beacon cycle.
namespace kovarel {

class ConsoleActions;
struct KeyerState;
class ViewportHost;

void step_call_launcher(KeyerState& keyer, ConsoleActions& console, bool window_shown,
                        ViewportHost& host);

} // namespace kovarel
