#pragma once
// The console's copy of the transceiver state: what the panels show and what the link reports.
#include <cstdint>

#include "radio/operating_mode.h"
#include "radio/radio_controls.h"
#include "radio/radio_meters.h"

namespace kovarel {

// One VFO's tuning: frequency, mode, filter (1 to 3) and data flag.
struct VfoState {
    std::uint64_t frequency_hz = 14'074'000;
    OperatingMode mode = OperatingMode::Usb;
    std::uint8_t filter = 1;
    bool data_mode = false;

    friend bool operator==(const VfoState&, const VfoState&) = default;
};

struct RadioStatus {
    // The current values: those of the active VFO, changed by tuning and by reports.
    std::uint64_t frequency_hz = 14'074'000;
    OperatingMode mode = OperatingMode::Usb;
    std::uint8_t filter = 1;
    bool data_mode = false;

    VfoState vfo_a;
    VfoState vfo_b;
    bool vfo_b_active = false;
    bool split = false;
    std::uint64_t step_hz = 10;

    bool transmitting = false;
    bool tx_lock = false;

    ControlValues controls = default_control_values(); // by control_table's rows

    MeterReadings meters; // raw, as the transceiver gives them

    bool scope_enabled = false;
    std::uint32_t scope_span_hz = 50'000;

    VfoState& active_vfo() { return vfo_b_active ? vfo_b : vfo_a; }
    const VfoState& active_vfo() const { return vfo_b_active ? vfo_b : vfo_a; }

    // The current frequency, mode, filter and data flag as one VFO record.
    VfoState current() const { return {frequency_hz, mode, filter, data_mode}; }
    // Makes the active VFO's values the current ones.
    void load_current_from_active_vfo() {
        const VfoState& vfo = active_vfo();
        frequency_hz = vfo.frequency_hz;
        mode = vfo.mode;
        filter = vfo.filter;
        data_mode = vfo.data_mode;
    }

    friend bool operator==(const RadioStatus&, const RadioStatus&) = default;
};

} // namespace kovarel
