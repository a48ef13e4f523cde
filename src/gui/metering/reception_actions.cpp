#include "gui/metering/reception_actions.h"

#include "gui/app/console_app.h"
#include "gui/app/link_status.h"

namespace kovarel {

namespace {
void send_when_on_line(ConsoleApp& app, LinkCommand command) {
    if (transceiver_on_line(app)) app.send(std::move(command));
}

} // namespace

void choose_filter(ConsoleApp& app, std::uint8_t filter) {
    RadioStatus& r = app.radio;
    r.filter = filter;
    r.active_vfo().filter = filter;
    app.mark_operator_action();
    send_when_on_line(app, cmd::SetMode{filter, r.mode});
    send_when_on_line(app, cmd::SetDataMode{r.data_mode});
}

void choose_control(ConsoleApp& app, Control control, std::uint8_t value) {
    app.radio.controls[control] = value;
    app.mark_operator_action();
    send_when_on_line(app, cmd::SetControl{control, value});
}

bool reception_switch_on(const ConsoleApp& app, Control control) {
    return app.radio.controls[control] != 0;
}

void toggle_reception_switch(ConsoleApp& app, Control control) {
    choose_control(app, control, reception_switch_on(app, control) ? 0 : 1);
}

void toggle_gains_window(ConsoleApp& app) {
    FloatingWindowState& gains = app.desktop.window(WindowId::Gains);
    gains.shown = !gains.shown;
}

} // namespace kovarel
