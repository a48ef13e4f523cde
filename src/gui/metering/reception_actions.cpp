#include "gui/metering/reception_actions.h"

#include "gui/app/console_actions.h"
#include "gui/app/desktop_state.h"
#include "gui/app/link_status.h"

namespace kovarel {

namespace {
void send_when_on_line(ConsoleActions& console, LinkCommand command) {
    if (transceiver_on_line(console.link_state())) console.send(std::move(command));
}

} // namespace

void choose_filter(ConsoleActions& console, std::uint8_t filter) {
    RadioStatus& r = console.radio_status();
    r.filter = filter;
    r.active_vfo().filter = filter;
    console.mark_operator_action();
    send_when_on_line(console, cmd::SetMode{filter, r.mode});
    send_when_on_line(console, cmd::SetDataMode{r.data_mode});
}

void choose_control(ConsoleActions& console, Control control, std::uint8_t value) {
    console.radio_status().controls[control] = value;
    console.mark_operator_action();
    send_when_on_line(console, cmd::SetControl{control, value});
}

bool reception_switch_on(const ConsoleActions& console, Control control) {
    return console.radio_status().controls[control] != 0;
}

void toggle_reception_switch(ConsoleActions& console, Control control) {
    choose_control(console, control, reception_switch_on(console, control) ? 0 : 1);
}

void toggle_gains_window(bool& gains_window_shown) {
    gains_window_shown = !gains_window_shown;
}

} // namespace kovarel
