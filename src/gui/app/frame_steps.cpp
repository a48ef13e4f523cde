// The frame's own bookkeeping, between the host's input and the drawing: pacing, the root
// window's state, the raise on bar focus.
#include "gui/app/console_app.h"

namespace kovarel {

void ConsoleApp::pace_frame() {
    ConsoleClock& clock = *services_.clock;
    if (frame_start_ != ConsoleInstant{}) {
        const ConsoleDuration since = clock.now() - frame_start_;
        if (since < frame_period) clock.sleep_for(frame_period - since);
    }
    frame_start_ = clock.now();
}

void ConsoleApp::follow_root_window(const ViewportState& root) {
    // While the main window closes, the floating windows save their geometry.
    closing = root.close_requested;
    desktop.focused_name.reset();
    if (root.focused) desktop.focused_name = root_window_name;
}

void ConsoleApp::raise_on_bar_focus(ViewportHost& host) {
    if (desktop.focused_name == desktop.previous_focused_name ||
        desktop.focused_name != root_window_name)
        return;
    for (WindowId id : window_raise_order())
        if (desktop.window(id).shown) host.focus_viewport(std::string(window_entry(id).name));
    host.focus_root();
}

void ConsoleApp::remember_focus() {
    desktop.previous_focused_name = desktop.focused_name;
}

} // namespace kovarel
