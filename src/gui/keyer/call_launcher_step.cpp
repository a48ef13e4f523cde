#include "gui/keyer/call_launcher_step.h"

#include "gui/app/console_actions.h"
#include "gui/keyer/beacon_cycle.h"
#include "gui/keyer/keyer_state.h"
#include "gui/keyer/slot_editor.h"
#include "gui/keyer/sound_output.h"
#include "platform/gui/viewport_host.h"

namespace kovarel {

void step_call_launcher(KeyerState& keyer, ConsoleActions& console, bool window_shown,
                        ViewportHost& host) {
    if (!keyer.launcher.wake) keyer.launcher.wake = host.redraw_handle();
    take_mp3_upload(keyer, console);
    step_call_loop(keyer, console, window_shown, host);
    follow_sound_use(keyer, console, window_shown);
}

void follow_sound_use(KeyerState& keyer, ConsoleActions& console, bool window_shown) {
    CallLauncher& launcher = keyer.launcher;
    const bool needed = window_shown || launcher.player != nullptr;
    // The link chosen again meanwhile: the call goes elsewhere.
    if (needed && launcher.sound_in_use &&
        launcher.routed_over_network != console.link_settings().over_network())
        resolve_sound_output(keyer, console);
    if (needed == launcher.sound_in_use) return;
    launcher.sound_in_use = needed;
    if (needed) {
        resolve_sound_output(keyer, console);
    } else if (CallAudio* audio = console.services().audio.get()) {
        audio->close_until_needed();
    }
}

} // namespace kovarel
