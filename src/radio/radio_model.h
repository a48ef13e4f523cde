#pragma once
// The five supported transceivers: what differs between them is data, read by generic code.
#include <array>
#include <cstdint>
#include <string_view>

#include "radio/operating_mode.h"

namespace kovarel {

// The widths of filters 1, 2 and 3 in one mode (FIL1 the widest), as the radio sets them until
// the operator changes them.
using FilterWidths = std::array<std::int32_t, 3>;

struct FilterPassbands {
    FilterWidths ssb; // LSB and USB
    FilterWidths cw;
    FilterWidths am;
    FilterWidths fm;

    constexpr const FilterWidths& in(OperatingMode mode) const {
        switch (mode) {
        case OperatingMode::Cw:
            return cw;
        case OperatingMode::Am:
            return am;
        case OperatingMode::Fm:
            return fm;
        case OperatingMode::Lsb:
        case OperatingMode::Usb:
            break;
        }
        return ssb;
    }
};

// The five models share the default widths of the IC-7300 family.
inline constexpr FilterPassbands icom_default_passbands{
    .ssb = {3000, 2400, 1800},
    .cw = {1200, 500, 250},
    .am = {9000, 6000, 3000},
    .fm = {15000, 10000, 7000},
};

struct RadioModel {
    std::uint8_t index;            // stored in the settings (0..4)
    std::string_view short_name;   // "IC-7300"
    std::string_view display_name; // "Icom IC-7300", shown in the connection status
    std::uint8_t civ_address;
    std::uint64_t min_hz; // settable range, bounds included
    std::uint64_t max_hz;
    std::uint32_t default_baud; // put in place when the operator picks this model
    // 25 (frequency) and 26 (mode, data flag, filter) read and set the selected (00) or the
    // other (01) VFO directly; without them (the IC-7100) the data flag is read with 1A 06 and
    // the VFOs are exchanged around a set of the selected one.
    bool has_vfo_commands;
    bool has_vuhf_bands; // reaches 2 m, 70 cm and 23 cm: the band window shows them
    // Plays its eight voice transmit memories on 28 00 nn (01..08, 00 stops).
    bool has_voice_memories;
    FilterPassbands passbands;
    // A LAN or WLAN port speaking Icom's network remote protocol (control, CI-V and audio
    // streams over UDP) besides the USB port.
    bool has_network;

    constexpr bool accepts(std::uint64_t hz) const { return hz >= min_hz && hz <= max_hz; }
};

inline constexpr std::array<RadioModel, 5> radio_models{{
    {0, "IC-7300", "Icom IC-7300", 0x94, 30'000, 74'800'000, 115200, true, false, true,
     icom_default_passbands, false},
    {1, "IC-705", "Icom IC-705", 0xA4, 30'000, 1'300'000'000, 115200, true, true, true,
     icom_default_passbands, true},
    {2, "IC-9700", "Icom IC-9700", 0xA2, 30'000, 1'300'000'000, 115200, true, true, true,
     icom_default_passbands, true},
    {3, "IC-7100", "Icom IC-7100", 0x88, 30'000, 1'300'000'000, 19200, false, true, false,
     icom_default_passbands, false},
    {4, "IC-7610", "Icom IC-7610", 0x98, 30'000, 74'800'000, 115200, true, false, true,
     icom_default_passbands, true},
}};

// The model at a stored index; out-of-range indexes fall back to the IC-7300.
constexpr const RadioModel& radio_model_at(std::size_t index) {
    return index < radio_models.size() ? radio_models[index] : radio_models[0];
}

// The voice memories a model plays, numbered from 1.
inline constexpr std::uint8_t voice_memory_count = 8;

inline constexpr std::array<std::uint32_t, 6> supported_baud_rates{4800,  9600,  19200,
                                                                   38400, 57600, 115200};

} // namespace kovarel
