// The space bar keys the transmitter: latching with the TX lock, push-to-talk without it.
#include <imgui.h>
#include <imgui_internal.h>

#include "gui/app/console_app.h"

namespace kovarel {

namespace {
bool text_field_has_focus() {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    const bool editing = g.ActiveId != 0 && g.ActiveId == g.InputTextState.ID;
    return editing || ImGui::GetIO().WantTextInput;
}
} // namespace

void ConsoleApp::apply_space_bar(bool window_active, ViewportHost& host) {
    if (!window_active || !transceiver_on || text_field_has_focus()) return;
    const int space = ImGui::GetKeyIndex(ImGuiKey_Space);
    const bool pressed = ImGui::IsKeyPressed(space, false);
    const bool released = ImGui::IsKeyReleased(space);

    auto key_transmitter = [&](bool transmit) {
        radio.transmitting = transmit;
        mark_operator_action();
        if (link_up) send(cmd::SetPtt{transmit});
        host.request_redraw();
    };
    if (radio.tx_lock) {
        if (pressed) key_transmitter(!radio.transmitting);
    } else {
        if (pressed && !radio.transmitting)
            key_transmitter(true);
        else if (released && radio.transmitting)
            key_transmitter(false);
    }
}

} // namespace kovarel
