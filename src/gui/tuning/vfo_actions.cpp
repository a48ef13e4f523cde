#include "gui/tuning/vfo_actions.h"

#include "gui/app/console_actions.h"
#include "gui/app/link_status.h"
#include "gui/tuning/frequency_digits.h"
#include "gui/tuning/vfo_tuning.h"

namespace kovarel {

namespace {
void send_when_on_line(ConsoleActions& console, LinkCommand command) {
    if (transceiver_on_line(console.link_state())) console.send(std::move(command));
}

void activate(ConsoleActions& console, bool vfo_b) {
    console.radio_status().vfo_b_active = vfo_b;
    console.radio_status().load_current_from_active_vfo();
    console.mark_operator_action();
    console.dial_moved();
}
} // namespace

void select_vfo(ConsoleActions& console, bool vfo_b) {
    activate(console, vfo_b);
    send_when_on_line(console, cmd::SelectVfo{vfo_b});
}

void swap_vfo(ConsoleActions& console) {
    activate(console, !console.radio_status().vfo_b_active);
    send_when_on_line(console, cmd::SwapVfo{});
}

void equalize_vfo(ConsoleActions& console) {
    RadioStatus& r = console.radio_status();
    (r.vfo_b_active ? r.vfo_a : r.vfo_b) = r.current();
    console.mark_operator_action();
    send_when_on_line(console, cmd::EqualizeVfo{});
}

void toggle_split(ConsoleActions& console) {
    console.radio_status().split = !console.radio_status().split;
    console.mark_operator_action();
    send_when_on_line(console, cmd::SetSplit{console.radio_status().split});
}

void choose_mode(ConsoleActions& console, OperatingMode mode) {
    RadioStatus& r = console.radio_status();
    r.mode = mode;
    r.active_vfo().mode = mode;
    console.mark_operator_action();
    send_when_on_line(console, cmd::SetMode{r.filter, mode});
    send_when_on_line(console, cmd::SetDataMode{r.data_mode});
}

void toggle_data_mode(ConsoleActions& console) {
    RadioStatus& r = console.radio_status();
    r.data_mode = !r.data_mode;
    r.active_vfo().data_mode = r.data_mode;
    console.mark_operator_action();
    send_when_on_line(console, cmd::SetDataMode{r.data_mode});
}

void toggle_transmit(ConsoleActions& console) {
    // Off line a running call loop lights the button: pressing it stops the loop, as on line,
    // and never keys.
    if (!transceiver_on_line(console.link_state())) {
        console.end_call_loop();
        return;
    }
    console.radio_status().transmitting = !console.radio_status().transmitting;
    console.mark_operator_action();
    console.send(cmd::SetPtt{console.radio_status().transmitting});
}

void toggle_tx_lock(ConsoleActions& console) {
    console.radio_status().tx_lock = !console.radio_status().tx_lock;
}

void choose_step_digit(ConsoleActions& console, std::size_t index, std::size_t count) {
    console.radio_status().step_hz = step_for_digit(index, count);
}

std::string transmit_button_text(const ConsoleActions& console) {
    if (console.radio_status().transmitting) return "TX ACTIF";
    return console.link_state().transceiver_on ? "RX ACTIF" : "RX VEILLE";
}

} // namespace kovarel
