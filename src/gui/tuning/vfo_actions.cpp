#include "gui/tuning/vfo_actions.h"

#include "gui/app/console_app.h"
#include "gui/keyer/beacon_cycle.h"
#include "gui/tuning/frequency_digits.h"
#include "gui/tuning/vfo_tuning.h"

namespace kovarel {

namespace {
void send_when_on_line(ConsoleApp& app, LinkCommand command) {
    if (transceiver_on_line(app)) app.send(std::move(command));
}

void activate(ConsoleApp& app, bool vfo_b) {
    app.radio.vfo_b_active = vfo_b;
    app.radio.load_current_from_active_vfo();
    app.mark_operator_action();
    app.station.nearby_lists_stale = true;
}
} // namespace

void select_vfo(ConsoleApp& app, bool vfo_b) {
    activate(app, vfo_b);
    send_when_on_line(app, cmd::SelectVfo{vfo_b});
}

void swap_vfo(ConsoleApp& app) {
    activate(app, !app.radio.vfo_b_active);
    send_when_on_line(app, cmd::SwapVfo{});
}

void equalize_vfo(ConsoleApp& app) {
    RadioStatus& r = app.radio;
    (r.vfo_b_active ? r.vfo_a : r.vfo_b) = r.current();
    app.mark_operator_action();
    send_when_on_line(app, cmd::EqualizeVfo{});
}

void toggle_split(ConsoleApp& app) {
    app.radio.split = !app.radio.split;
    app.mark_operator_action();
    send_when_on_line(app, cmd::SetSplit{app.radio.split});
}

void choose_mode(ConsoleApp& app, OperatingMode mode) {
    RadioStatus& r = app.radio;
    r.mode = mode;
    r.active_vfo().mode = mode;
    app.mark_operator_action();
    send_when_on_line(app, cmd::SetMode{r.filter, mode});
    send_when_on_line(app, cmd::SetDataMode{r.data_mode});
}

void toggle_data_mode(ConsoleApp& app) {
    RadioStatus& r = app.radio;
    r.data_mode = !r.data_mode;
    r.active_vfo().data_mode = r.data_mode;
    app.mark_operator_action();
    send_when_on_line(app, cmd::SetDataMode{r.data_mode});
}

void toggle_transmit(ConsoleApp& app) {
    // Off line a running call loop lights the button: pressing it stops the loop, as on line,
    // and never keys.
    if (!transceiver_on_line(app)) {
        if (app.keyer.launcher.running) stop_call_loop(app);
        return;
    }
    app.radio.transmitting = !app.radio.transmitting;
    app.mark_operator_action();
    app.send(cmd::SetPtt{app.radio.transmitting});
}

void toggle_tx_lock(ConsoleApp& app) {
    app.radio.tx_lock = !app.radio.tx_lock;
}

void choose_step_digit(ConsoleApp& app, std::size_t index, std::size_t count) {
    app.radio.step_hz = step_for_digit(index, count);
}

std::string transmit_button_text(const ConsoleApp& app) {
    if (app.radio.transmitting) return "TX ACTIF";
    return app.connection.transceiver_on ? "RX ACTIF" : "RX VEILLE";
}

} // namespace kovarel
