#pragma once
// The call launcher's part of the frame: a file dialog's answer, the beacon cycle, the sound.
namespace kovarel {

class ConsoleActions;
struct KeyerState;
class ViewportHost;

void step_call_launcher(KeyerState& keyer, ConsoleActions& console, bool window_shown,
                        ViewportHost& host);
// The sound library is opened when the window opens or a call plays (the routing status is read
// then) and closed when neither needs it: an idle console runs no device watch.
void follow_sound_use(KeyerState& keyer, ConsoleActions& console, bool window_shown);

} // namespace kovarel
