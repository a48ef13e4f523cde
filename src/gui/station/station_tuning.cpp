#include "gui/station/station_tuning.h"

#include <algorithm>

#include "gui/app/console_actions.h"
#include "gui/station/station_lists.h"
#include "gui/station/station_state.h"
#include "gui/tuning/vfo_tuning.h"

namespace kovarel {

void set_dial_frequency(StationState& station, ConsoleActions& console,
                        std::uint64_t requested_hz) {
    if (set_frequency(console, requested_hz)) refresh_station_lists(station, console);
}

void tune_to(StationState& station, ConsoleActions& console, std::uint64_t hz, OperatingMode mode) {
    set_dial_frequency(station, console, hz);
    console.radio_status().mode = mode;
    console.radio_status().active_vfo().mode = mode;
    console.mark_operator_action();
    console.send_dial_now();
    if (!transceiver_on_line(console.link_state())) return;
    console.send(cmd::SetMode{console.radio_status().filter, mode});
    console.send(cmd::SetDataMode{console.radio_status().data_mode});
}

void tune_to_spot(StationState& station, ConsoleActions& console, IaruRegion region,
                  std::uint64_t hz) {
    const SpotMode spot = mode_for_spot(region, hz);
    RadioStatus& radio = console.radio_status();
    radio.data_mode = spot.data;
    radio.active_vfo().data_mode = spot.data;
    tune_to(station, console, hz, spot.mode);
}

void recall_memory(StationState& station, ConsoleActions& console, const MemoryRecord& memory) {
    RadioStatus& radio = console.radio_status();
    radio.frequency_hz = memory.frequency;
    VfoState& vfo = radio.active_vfo();
    vfo = {memory.frequency, memory.mode, memory.filter, memory.is_data};
    radio.mode = memory.mode;
    radio.data_mode = memory.is_data;
    radio.filter = memory.filter;
    radio.controls[Control::Preamp] = memory.preamp;
    console.mark_operator_action();
    console.correspondent_chosen(memory.name);
    console.send_dial_now();
    if (transceiver_on_line(console.link_state())) {
        console.send(cmd::SetMode{memory.filter, memory.mode});
        console.send(cmd::SetDataMode{memory.is_data});
        console.send(cmd::SetControl{Control::Preamp, memory.preamp});
    }
    refresh_station_lists(station, console);
}

} // namespace kovarel
