#pragma once
// The transceiver's controls (gains, squelch, power, noise filters, preamplifier, attenuator,
// AGC, tuner, USB codec levels, the keyer's speed and break-in), one row each: how CI-V
// addresses the control, how its value is written, the key it is saved under, its value on a
// first run, where the state push and the settings put it and where the slow poll reads it. The
// encoder, the decoder, the slow poll, the state push, the settings, the report application, the
// reception switches and the simulator all read this table: a new control is a new row (and its
// widget).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "support/enum_array.h"

namespace kovarel {

enum class Control : std::uint8_t {
    AfGain,
    RfGain,
    Squelch,
    MicGain,
    RfPower,
    CompLevel,
    MonitorLevel,
    Preamp,
    Attenuator,
    Agc,
    Tuner,
    NoiseBlanker,
    NoiseReduction,
    NoiseBlankerLevel,
    NoiseReductionLevel,
    UsbRxLevel,
    UsbTxLevel,
    KeyerSpeed,
    BreakIn,
};
inline constexpr std::size_t control_count = 19;

// How a control's value travels after its address.
enum class ControlValue : std::uint8_t {
    Level,  // 0..255, as two BCD bytes (0128)
    Switch, // kept as 0 or 1; one byte on the wire: 00, or the row's `on_byte`
    Choice, // one byte, sent as kept, within the row's low..high
};

struct ControlEncoding {
    ControlValue kind;
    std::uint8_t low; // the values the console keeps, bounds included
    std::uint8_t high;
    std::uint8_t on_byte; // Switch: what "on" is on the wire
};
constexpr ControlEncoding level() {
    return {ControlValue::Level, 0, 255, 0};
}
constexpr ControlEncoding on_off(std::uint8_t on_byte = 0x01) {
    return {ControlValue::Switch, 0, 1, on_byte};
}
constexpr ControlEncoding choice(std::uint8_t low, std::uint8_t high) {
    return {ControlValue::Choice, low, high, 0};
}

// Where a control stands in the state push and in the saved settings: the front-panel levels
// follow the VFO and split, the reception switches and choices follow them, the noise filter
// depths follow those, the USB codec levels come after the scope. Controls added from now on
// go to Appended, whose keys come after every other saved key (the stored order never moves).
enum class ControlGroup : std::uint8_t { FrontPanel, Reception, NoiseFilter, UsbCodec, Appended };

struct ControlRow {
    Control control;
    std::uint8_t command;                    // 11, 14, 16, 1C, or 1A for the set menu
    std::optional<std::uint8_t> sub_command; // none for 11 (attenuator)
    std::optional<std::uint16_t> menu_item;  // 1A 05 item, written as two bytes, high first
    ControlEncoding encoding;
    const char* settings_key;
    std::uint8_t default_value; // the console's value until one is saved or reported
    ControlGroup group;
    std::uint8_t poll_rank; // the control's turn among the controls in the slow poll
};

// In the order of Control. Within a group, the push and the settings follow this order.
inline constexpr std::array<ControlRow, control_count> control_table{{
    {Control::AfGain, 0x14, 0x01, {}, level(), "af_gain", 60, ControlGroup::FrontPanel, 0},
    {Control::RfGain, 0x14, 0x02, {}, level(), "rf_gain", 255, ControlGroup::FrontPanel, 1},
    {Control::Squelch, 0x14, 0x03, {}, level(), "squelch", 0, ControlGroup::FrontPanel, 2},
    {Control::MicGain, 0x14, 0x0B, {}, level(), "mic_gain", 128, ControlGroup::FrontPanel, 4},
    {Control::RfPower, 0x14, 0x0A, {}, level(), "rf_power", 128, ControlGroup::FrontPanel, 3},
    {Control::CompLevel, 0x14, 0x0E, {}, level(), "comp_level", 128, ControlGroup::FrontPanel, 5},
    {Control::MonitorLevel,
     0x14,
     0x15,
     {},
     level(),
     "monitor_level",
     128,
     ControlGroup::FrontPanel,
     6},
    {Control::Preamp, 0x16, 0x02, {}, choice(0, 2), "preamp", 0, ControlGroup::Reception, 7},
    {Control::Attenuator, 0x11, {}, {}, on_off(0x20), "attenuator", 0, ControlGroup::Reception, 8},
    {Control::Agc, 0x16, 0x12, {}, choice(1, 3), "agc", 2, ControlGroup::Reception, 9},
    {Control::Tuner, 0x1C, 0x01, {}, on_off(), "tuner", 0, ControlGroup::Reception, 10},
    {Control::NoiseBlanker,
     0x16,
     0x22,
     {},
     on_off(),
     "noise_blanker",
     0,
     ControlGroup::Reception,
     13},
    {Control::NoiseReduction,
     0x16,
     0x40,
     {},
     on_off(),
     "noise_reduction",
     0,
     ControlGroup::Reception,
     14},
    {Control::NoiseBlankerLevel,
     0x14,
     0x12,
     {},
     level(),
     "noise_blanker_level",
     128,
     ControlGroup::NoiseFilter,
     15},
    {Control::NoiseReductionLevel,
     0x14,
     0x06,
     {},
     level(),
     "noise_reduction_level",
     128,
     ControlGroup::NoiseFilter,
     16},
    {Control::UsbRxLevel, 0x1A, 0x05, 0x0060, level(), "usb_rx_level", 128, ControlGroup::UsbCodec,
     11},
    {Control::UsbTxLevel, 0x1A, 0x05, 0x0065, level(), "usb_tx_level", 128, ControlGroup::UsbCodec,
     12},
    // The keyer's speed, 0..255 for 6..48 WPM (radio/cw_text.h); 99 is 22 WPM.
    {Control::KeyerSpeed,
     0x14,
     0x0C,
     {},
     level(),
     "cw_keyer_speed",
     99,
     ControlGroup::Appended,
     17},
    // 00 off, 01 semi break-in, 02 full break-in.
    {Control::BreakIn, 0x16, 0x47, {}, choice(0, 2), "cw_break_in", 1, ControlGroup::Appended, 18},
}};

constexpr bool control_table_follows_enum() {
    for (std::size_t i = 0; i < control_table.size(); ++i)
        if (static_cast<std::size_t>(control_table[i].control) != i) return false;
    return true;
}
static_assert(control_table_follows_enum(), "control_table[i] describes Control i");

// Each control is polled exactly once per rotation: the ranks are 0..count-1, each once.
constexpr bool poll_ranks_are_a_permutation() {
    std::array<bool, control_count> seen{};
    for (const ControlRow& row : control_table) {
        if (row.poll_rank >= control_count || seen[row.poll_rank]) return false;
        seen[row.poll_rank] = true;
    }
    return true;
}
static_assert(poll_ranks_are_a_permutation(), "every control has its own turn in the slow poll");

constexpr bool defaults_within_ranges() {
    for (const ControlRow& row : control_table)
        if (row.default_value < row.encoding.low || row.default_value > row.encoding.high)
            return false;
    return true;
}
static_assert(defaults_within_ranges(), "a control's default is one of its values");

// No two controls answer to the same address, so a reply names one control.
constexpr bool addresses_are_unique() {
    for (std::size_t i = 0; i < control_table.size(); ++i)
        for (std::size_t j = i + 1; j < control_table.size(); ++j)
            if (control_table[i].command == control_table[j].command &&
                control_table[i].sub_command == control_table[j].sub_command &&
                control_table[i].menu_item == control_table[j].menu_item)
                return false;
    return true;
}
static_assert(addresses_are_unique(), "each control has its own CI-V address");

constexpr const ControlRow& control_row(Control control) {
    return control_table[static_cast<std::size_t>(control)];
}

constexpr std::size_t controls_in(ControlGroup group) {
    std::size_t count = 0;
    for (const ControlRow& row : control_table)
        if (row.group == group) ++count;
    return count;
}

constexpr std::size_t controls_of_kind(ControlValue kind) {
    std::size_t count = 0;
    for (const ControlRow& row : control_table)
        if (row.encoding.kind == kind) ++count;
    return count;
}

// The control at a poll rank.
constexpr Control control_polled_at(std::size_t rank) {
    for (const ControlRow& row : control_table)
        if (row.poll_rank == rank) return row.control;
    return control_table[0].control;
}

// The bytes between the command and the value: the sub-command, then the menu item's two.
struct ControlAddress {
    std::array<std::uint8_t, 3> bytes{};
    std::uint8_t length = 0;
};
constexpr ControlAddress control_address(const ControlRow& row) {
    ControlAddress address;
    if (row.sub_command) address.bytes[address.length++] = *row.sub_command;
    if (row.menu_item) {
        address.bytes[address.length++] = static_cast<std::uint8_t>(*row.menu_item >> 8);
        address.bytes[address.length++] = static_cast<std::uint8_t>(*row.menu_item & 0xFF);
    }
    return address;
}

// The control a frame addresses, given the bytes after its command (up to the FD): the row
// whose sub-command and menu item open `body`, if any.
template <class Span>
constexpr std::optional<Control> control_addressed_by(std::uint8_t command, const Span& body) {
    for (const ControlRow& row : control_table) {
        if (row.command != command) continue;
        const ControlAddress address = control_address(row);
        if (body.size() < address.length) continue;
        bool same = true;
        for (std::size_t i = 0; i < address.length; ++i)
            same = same && body[i] == address.bytes[i];
        if (same) return row.control;
    }
    return std::nullopt;
}

// A kept value that a row accepts: within its range.
constexpr bool control_accepts(const ControlRow& row, std::uint8_t value) {
    return value >= row.encoding.low && value <= row.encoding.high;
}

// One value per control, indexed by Control (a switch is 0 or 1).
using ControlValues = EnumArray<Control, std::uint8_t, control_count>;

// Every control at its table default.
constexpr ControlValues default_control_values() {
    ControlValues values;
    for (const ControlRow& row : control_table)
        values[row.control] = row.default_value;
    return values;
}

} // namespace kovarel
