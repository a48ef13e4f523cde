/*
 * Turns key edges into transmit orders in two stages: `space_bar_transmit` decides without side
 * effects, and `apply_space_bar` carries the decision out and records a push-to-talk hold.
 * `release_space_bar_left_behind` must run after the frame's `apply_space_bar` calls, since it
 * releases the transmitter when the holding window made none.
 */
#include "gui/shell/space_bar.h"

#include "gui/shell/console_shell.h"

namespace kovarel {

std::optional<bool> space_bar_transmit(const SpaceBarKeys& keys, bool window_active,
                                       const TransmitterState& transmitter) {
    if (!window_active || !transmitter.transceiver_on || keys.text_field_focused)
        return std::nullopt;
    if (transmitter.tx_lock) {
        if (keys.pressed) return !transmitter.transmitting;
        return std::nullopt;
    }
    if (keys.pressed && !transmitter.transmitting) return true;
    if (keys.released && transmitter.transmitting) return false;
    return std::nullopt;
}

namespace {
void key_transmitter(ConsoleShell& app, bool transmit, ViewportHost& host) {
    // The state changes even with the link down; only the command needs the link.
    app.radio.transmitting = transmit;
    app.mark_operator_action();
    if (app.connection.link_up) app.send(cmd::SetPtt{transmit});
    host.request_redraw();
}

// A hold ends when something else released the transmitter or the lock now latches it.
void forget_finished_hold(ConsoleShell& app) {
    if (!app.radio.transmitting || app.radio.tx_lock) app.space_bar_hold = {};
}
} // namespace

void ConsoleShell::apply_space_bar(const SpaceBarKeys& keys, SpaceBarWindow window,
                                   bool window_active, ViewportHost& host) {
    forget_finished_hold(*this);
    std::optional<bool> transmit = space_bar_transmit(
        keys, window_active, {connection.transceiver_on, radio.tx_lock, radio.transmitting});
    if (space_bar_hold.holder == window) {
        space_bar_hold.seen_this_frame = true;
        // Covers a hold whose window is no longer active: the rule then returns nothing, but the
        // key being up still ends the transmission.
        if (!transmit && !keys.down) transmit = false; // the release went missing
    }
    if (!transmit) return;
    key_transmitter(*this, *transmit, host);
    space_bar_hold = {};
    // Marked as seen at once, so the end of this same frame does not release the new hold.
    if (*transmit && !radio.tx_lock) space_bar_hold = {window, true};
}

void ConsoleShell::release_space_bar_left_behind(ViewportHost& host) {
    forget_finished_hold(*this);
    if (space_bar_hold.holder && !space_bar_hold.seen_this_frame) {
        key_transmitter(*this, false, host);
        space_bar_hold = {};
    }
    space_bar_hold.seen_this_frame = false;
}

} // namespace kovarel
