#include "gui/metering/reception_actions.h"

#include "gui/app/console_app.h"
#include "gui/app/link_status.h"

namespace kovarel {

namespace {
void send_when_on_line(ConsoleApp& app, LinkCommand command) {
    if (transceiver_on_line(app)) app.send(std::move(command));
}

template <class Status> auto& switch_field(Status& r, ReceptionSwitch which) {
    switch (which) {
    case ReceptionSwitch::NoiseBlanker:
        return r.noise_blanker;
    case ReceptionSwitch::NoiseReduction:
        return r.noise_reduction;
    case ReceptionSwitch::Attenuator:
        return r.attenuator;
    case ReceptionSwitch::Tuner:
        return r.tuner;
    }
    return r.noise_blanker;
}

LinkCommand switch_command(ReceptionSwitch which, bool on) {
    switch (which) {
    case ReceptionSwitch::NoiseBlanker:
        return cmd::SetNoiseBlanker{on};
    case ReceptionSwitch::NoiseReduction:
        return cmd::SetNoiseReduction{on};
    case ReceptionSwitch::Attenuator:
        return cmd::SetAttenuator{on};
    case ReceptionSwitch::Tuner:
        return cmd::SetTuner{on};
    }
    return cmd::SetNoiseBlanker{on};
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

void choose_preamp(ConsoleApp& app, std::uint8_t preamp) {
    app.radio.preamp = preamp;
    app.mark_operator_action();
    send_when_on_line(app, cmd::SetPreamp{preamp});
}

void choose_agc(ConsoleApp& app, std::uint8_t agc) {
    app.radio.agc = agc;
    app.mark_operator_action();
    send_when_on_line(app, cmd::SetAgc{agc});
}

bool reception_switch_on(const ConsoleApp& app, ReceptionSwitch which) {
    return switch_field(app.radio, which);
}

void toggle_reception_switch(ConsoleApp& app, ReceptionSwitch which) {
    bool& on = switch_field(app.radio, which);
    on = !on;
    app.mark_operator_action();
    send_when_on_line(app, switch_command(which, on));
}

void toggle_gains_window(ConsoleApp& app) {
    FloatingWindowState& gains = app.desktop.window(WindowId::Gains);
    gains.shown = !gains.shown;
}

} // namespace kovarel
