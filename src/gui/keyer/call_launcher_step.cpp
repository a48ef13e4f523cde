#include "gui/keyer/call_launcher_step.h"

#include "gui/app/console_app.h"
#include "gui/keyer/beacon_cycle.h"
#include "gui/keyer/slot_editor.h"

namespace kovarel {

void step_call_launcher(ConsoleApp& app, ViewportHost& host) {
    if (!app.keyer.launcher.wake) app.keyer.launcher.wake = host.redraw_handle();
    take_mp3_upload(app);
    step_call_loop(app, host);
}

} // namespace kovarel
