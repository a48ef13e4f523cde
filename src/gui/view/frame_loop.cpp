// The console's frame: the steps run in this order, once per frame, on the GUI thread.
#include <imgui.h>

#include "gui/app/console_app.h"
#include "gui/view/apply_theme.h"
#include "gui/view/floating_windows.h"
#include "gui/view/main_bar.h"
#include "gui/view/panel.h"

namespace kovarel {

void ConsoleApp::update(ViewportHost& host) {
    // 1. Pacing: at most one frame per 16 ms; the frame clock is held to the end of the frame.
    std::lock_guard frame_lock(frame_clock_);
    ConsoleClock& clock = *services_.clock;
    if (frame_start_ != ConsoleInstant{}) {
        const ConsoleDuration since = clock.now() - frame_start_;
        if (since < frame_period) clock.sleep_for(frame_period - since);
    }
    frame_start_ = clock.now();

    // 2. Is the main window being closed (the floating windows then save their geometry)?
    const ViewportState root = host.root_state();
    closing = root.close_requested;

    // 3. Focus name.
    desktop.focused_name.reset();
    if (root.focused) desktop.focused_name = root_window_name;

    // 4. The tuned frequency follows at most every 50 ms.
    if (link_up && transceiver_on && radio.frequency_hz != last_sent_frequency) {
        if (now() - last_frequency_send >= frequency_send_period) {
            send(cmd::SetFrequency{radio.frequency_hz});
            last_sent_frequency = radio.frequency_hz;
            last_frequency_send = now();
        } else {
            host.request_redraw_after(std::chrono::milliseconds(10));
        }
    }

    // 5. Reconnection timer.
    run_reconnection_timer(host);

    // 6. The link's reports, and what the bridge could not do.
    drain_link_reports(host);
    take_bridge_notices();

    // 8. Theme.
    apply_theme(desktop.theme);

    // 9. Main bar.
    show_main_bar(*this, host);

    // 10. Floating windows. In the first frame a call launcher restored as shown opens it.
    if (first_frame_ && desktop.window(WindowId::Keyer).shown) keyer_open = true;
    first_frame_ = false;
    show_floating_windows(*this, host);

    // 11. The desktop label.
    show_desktop_label();

    // 12. Space bar on the main window's keyboard input.
    apply_space_bar(root.focused || pointer_over_display(), host);

    // 13. Raise on bar focus: a click on the bar brings the whole desktop to the front.
    if (desktop.focused_name != desktop.previous_focused_name &&
        desktop.focused_name == root_window_name) {
        for (WindowId id : window_raise_order)
            if (desktop.window(id).shown) host.focus_viewport(std::string(window_spec(id).name));
        host.focus_root();
    }

    // 14. Remember the focus name for the next frame.
    desktop.previous_focused_name = desktop.focused_name;
}

} // namespace kovarel
