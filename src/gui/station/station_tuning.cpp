#include "gui/station/station_tuning.h"

#include <algorithm>

#include "gui/app/console_app.h"
#include "gui/station/station_lists.h"
#include "gui/tuning/vfo_tuning.h"

namespace kovarel {

void set_dial_frequency(ConsoleApp& app, std::uint64_t requested_hz) {
    if (set_frequency(app, requested_hz)) refresh_station_lists(app);
}

void tune_to(ConsoleApp& app, std::uint64_t hz, OperatingMode mode) {
    set_dial_frequency(app, hz);
    // When clamping changed the value, the frame's throttle sends the clamped one later.
    app.tuning.last_sent_frequency = hz;
    app.radio.mode = mode;
    app.radio.active_vfo().mode = mode;
    app.mark_operator_action();
    if (!transceiver_on_line(app)) return;
    app.send(cmd::SetFrequency{app.radio.frequency_hz});
    app.send(cmd::SetMode{app.radio.filter, mode});
    app.send(cmd::SetDataMode{app.radio.data_mode});
}

void recall_memory(ConsoleApp& app, const MemoryRecord& memory) {
    RadioStatus& radio = app.radio;
    radio.frequency_hz = memory.frequency;
    app.tuning.last_sent_frequency = memory.frequency;
    VfoState& vfo = radio.active_vfo();
    vfo = {memory.frequency, memory.mode, memory.filter, memory.is_data};
    radio.mode = memory.mode;
    radio.data_mode = memory.is_data;
    radio.filter = memory.filter;
    radio.controls[Control::Preamp] = memory.preamp;
    app.mark_operator_action();
    if (transceiver_on_line(app)) {
        app.send(cmd::SetFrequency{memory.frequency});
        app.send(cmd::SetMode{memory.filter, memory.mode});
        app.send(cmd::SetDataMode{memory.is_data});
        app.send(cmd::SetControl{Control::Preamp, memory.preamp});
    }
    refresh_station_lists(app);
}

} // namespace kovarel
