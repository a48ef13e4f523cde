#include "gui/app/space_bar.h"

#include "gui/app/console_app.h"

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

void ConsoleApp::apply_space_bar(const SpaceBarKeys& keys, bool window_active, ViewportHost& host) {
    const std::optional<bool> transmit = space_bar_transmit(
        keys, window_active, {transceiver_on, radio.tx_lock, radio.transmitting});
    if (!transmit) return;
    radio.transmitting = *transmit;
    mark_operator_action();
    if (link_up) send(cmd::SetPtt{*transmit});
    host.request_redraw();
}

} // namespace kovarel
