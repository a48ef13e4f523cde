#include "gui/keyer/call_launcher_step.h"

#include "gui/app/console_actions.h"
#include "gui/keyer/beacon_cycle.h"
#include "gui/keyer/keyer_state.h"
#include "gui/keyer/slot_editor.h"
#include "platform/gui/host/viewport_host.h"

namespace kovarel {

void step_call_launcher(KeyerState& keyer, ConsoleActions& console, bool window_shown,
                        ViewportHost& host) {
    if (!keyer.launcher.wake) keyer.launcher.wake = host.redraw_handle();
    take_mp3_upload(keyer, console);
    step_call_loop(keyer, console, window_shown, host);
}

} // namespace kovarel
