#include "gui/keyer/call_launcher_step.h"

#include "gui/app/console_app.h"
#include "gui/keyer/beacon_cycle.h"
#include "gui/keyer/slot_editor.h"
#include "gui/keyer/sound_output.h"

namespace kovarel {

void step_call_launcher(ConsoleApp& app, ViewportHost& host) {
    if (!app.call_launcher.wake) app.call_launcher.wake = host.redraw_handle();
    take_mp3_upload(app);
    step_call_loop(app, host);
    follow_sound_use(app);
}

void follow_sound_use(ConsoleApp& app) {
    const bool needed = app.keyer_open || app.call_launcher.player != nullptr;
    if (needed == app.call_launcher.sound_in_use) return;
    app.call_launcher.sound_in_use = needed;
    if (needed) {
        resolve_sound_output(app);
    } else if (CallAudio* audio = app.services().audio.get()) {
        audio->close_until_needed();
    }
}

} // namespace kovarel
