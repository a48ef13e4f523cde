// The frame's own bookkeeping, between the host's input and the drawing: pacing, the root
// window's state, the tuned frequency's throttle, the raise on bar focus.
#include "gui/app/console_app.h"
#include "gui/app/link_status.h"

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

// The 50 ms run from the moment the worker is seen taking the last set (it may have waited in
// the queue for the worker's next pass), so sets reach the radio at least 50 ms apart; while
// the set waits in the queue, frames keep coming to see it taken.
void ConsoleApp::send_frequency_when_due(ViewportHost& host) {
    if (tuning.frequency_set_mark && connection.command_sender &&
        connection.command_sender->taken_count() >= *tuning.frequency_set_mark) {
        tuning.last_frequency_send = now();
        tuning.frequency_set_mark.reset();
    }
    if (!transceiver_on_line(*this)) return;
    const bool waiting =
        radio.frequency_hz != tuning.last_sent_frequency && !send_frequency_if_due();
    if (waiting || tuning.frequency_set_mark)
        host.request_redraw_after(std::chrono::milliseconds(10));
}

bool ConsoleApp::send_frequency_if_due() {
    if (!transceiver_on_line(*this) || radio.frequency_hz == tuning.last_sent_frequency)
        return false;
    if (now() - tuning.last_frequency_send < frequency_send_period) return false;
    send(cmd::SetFrequency{radio.frequency_hz});
    tuning.last_sent_frequency = radio.frequency_hz;
    tuning.last_frequency_send = now();
    if (connection.command_sender)
        tuning.frequency_set_mark = connection.command_sender->sent_count();
    return true;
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
