// The console's frame, once per frame on the GUI thread: the logic's steps and the drawing,
// in this order.
#include "gui/cw_keyer/cw_keyer_rules.h"
#include "gui/keyer/call_launcher_step.h"
#include "gui/shell/console_shell.h"
#include "gui/shell/floating_windows.h"
#include "gui/shell/keyboard.h"
#include "gui/shell/main_bar.h"
#include "gui/shell/network_link_rows.h"
#include "gui/station/station_frame.h"
#include "gui/station/station_log_actions.h"
#include "gui/tuning/frequency_throttle.h"
#include "gui/widgets/apply_theme.h"
#include "gui/widgets/panel.h"

namespace kovarel {

namespace {

// A frame brought by streamed reports or input to floating windows alone builds only the windows
// those feed; any other builds every window. A held space bar is read by its window in every
// frame: were that window kept, the hold would look left behind and the transmitter would drop.
ConsoleApp::FrameReach frame_reach_at_start(const ConsoleShell& shell, const ViewportHost& host) {
    const bool partial = host.frame_for_reports_only() || host.frame_for_window_input_only();
    return ConsoleApp::FrameReach{.everything = !partial || shell.frame_reach.everything_next ||
                                                shell.space_bar_hold.holder.has_value()};
}

} // namespace

void ConsoleShell::update(ViewportHost& host) {
    std::lock_guard frame_lock(frame_clock_); // held to the end of the frame
    pace_frame();
    const ViewportState root = host.root_state();
    follow_root_window(root);
    frame_reach = frame_reach_at_start(*this, host);
    send_frequency_when_due(tuning, *this, host);
    run_reconnection_timer(host);
    drain_link_reports(host);
    take_bridge_notices();
    step_call_launcher(keyer, *this, keyer_open, host);
    step_cw_keyer(cw_keyer, *this);
    step_station_windows(station, *this, desktop.window(WindowId::Right).shown, host);
    step_dx_cluster(cluster, now(), host);
    step_station_log(station_log, *this, host);

    apply_theme(desktop.theme);
    show_main_bar(*this, host);
    show_floating_windows(*this, host);
    // A password typed and left in a window closed since is not kept in the field.
    if (!desktop.window(WindowId::Config).shown) forget_password_field(password_field);
    send_frequency_if_due(tuning, *this);
    show_desktop_label();
    // The space bar on the main window's keyboard input.
    kovarel::apply_space_bar(*this, root.focused || pointer_over_display(), host);
    release_space_bar_left_behind(host);

    raise_on_bar_focus(host);
    remember_focus();
    // Last, so the frame's own edits are written in the frame that made them.
    save_settings_when_due(host);
}

} // namespace kovarel
