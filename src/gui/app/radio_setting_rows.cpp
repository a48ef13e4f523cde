/*
 * Builds the rows that carry RadioStatus to and from its setting texts. The order of reading
 * matters: the rows of current_vfo_rows set the current values and copy them into both VFOs, then
 * those of vfo_rows overwrite what their own keys supply, so the first list must be read before
 * the second. The controls come from control_table, one group at a time, through control_rows. No
 * row calls load_current_from_active_vfo; that step belongs after the last row, once the active
 * VFO and both records are set.
 */
#include "gui/app/radio_setting_rows.h"

#include <algorithm>

#include "comm/scope_stream.h"

namespace kovarel {

namespace {

using R = RadioStatus;

// A switch is saved as a flag, a level or a choice as its number; a value outside the control's
// range takes the control's default.
SettingRows<RadioStatus> control_rows(ControlGroup group) {
    SettingRows<RadioStatus> rows;
    for (const ControlRow& row : control_table) {
        if (row.group != group) continue;
        // Copied so that the lambdas, which outlive the loop, hold their own value.
        const Control control = row.control;
        if (row.encoding.kind == ControlValue::Switch) {
            const bool fallback = row.default_value != 0;
            rows.push_back(
                {std::string(row.settings_key),
                 [control, fallback](R& r, const std::string* text) {
                     // The default serves only a missing key; a text that is present is decided by
                     // read_setting_bool alone.
                     r.controls[control] = (text ? read_setting_bool(*text) : fallback) ? 1 : 0;
                 },
                 [control](const R& r) { return write_setting_bool(r.controls[control] != 0); }});
        } else {
            // The accessor takes auto& because number_row calls it with a mutable record to read
            // and a const one to write; its auto& return lets the read assign in place.
            rows.push_back(number_row<R>(
                std::string(row.settings_key),
                [control](auto& r) -> auto& { return r.controls[control]; }, row.default_value,
                SettingRange<std::uint8_t>{row.encoding.low, row.encoding.high}));
        }
    }
    return rows;
}

} // namespace

SettingRows<RadioStatus> current_vfo_rows() {
    constexpr SettingRange<std::uint8_t> filter_range{1, 3};
    SettingRows<R> rows{
        then_row(number_row<R>("frequency", &R::frequency_hz, std::uint64_t{14'074'000}),
                 [](R& r) {
                     // Runs after each read of this row, with or without a text: when "frequency"
                     // is missing, both VFOs start from 14074000.
                     r.vfo_a.frequency_hz = r.frequency_hz;
                     r.vfo_b.frequency_hz = r.frequency_hz;
                 }),
        then_row(choice_row<R>("mode", &R::mode, OperatingMode::Usb, OperatingMode::Usb,
                               mode_from_name, mode_name),
                 [](R& r) { r.vfo_a.mode = r.vfo_b.mode = r.mode; }),
        then_row(number_row<R>("filter01", &R::filter, std::uint8_t{1}, filter_range),
                 [](R& r) { r.vfo_a.filter = r.vfo_b.filter = r.filter; }),
        then_row(flag_row<R>("is_data_mode", &R::data_mode, false),
                 [](R& r) { r.vfo_a.data_mode = r.vfo_b.data_mode = r.data_mode; }),
        number_row<R>("vfo_step", &R::step_hz, std::uint64_t{10}, {1, 1'000'000'000}),
    };
    // These groups follow the order in which settings_pairs writes them.
    append_rows(rows, control_rows(ControlGroup::FrontPanel));
    append_rows(rows, control_rows(ControlGroup::Reception));
    append_rows(rows, control_rows(ControlGroup::NoiseFilter));
    return rows;
}

// Taken without being looked up, so it must itself remain one of scope_spans.
constexpr std::uint32_t default_span = 50'000;

SettingRows<RadioStatus> scope_stream_rows() {
    return {
        flag_row<R>("scope_enabled", &R::scope_enabled, false),
        // A span the radio does not offer would be shown while the radio gets another.
        {"scope_span",
         [](R& r, const std::string* text) {
             const std::uint32_t span =
                 (text ? read_setting_u32(*text) : std::nullopt).value_or(default_span);
             r.scope_span_hz =
                 std::ranges::find(scope_spans, span) == scope_spans.end() ? default_span : span;
         },
         [](const R& r) { return std::to_string(r.scope_span_hz); }},
    };
}

SettingRows<RadioStatus> vfo_rows() {
    constexpr SettingRange<std::uint8_t> filter_range{1, 3};
    SettingRows<R> rows{flag_row<R>("tx_lock", &R::tx_lock, false)};
    append_rows(rows, control_rows(ControlGroup::UsbCodec));
    // Saved as a number: any number but 0 selects VFO B.
    rows.push_back({"active_vfo",
                    [](R& r, const std::string* text) {
                        // A stored 2 selects VFO B and is written back as 1; a missing key or an
                        // unreadable number selects VFO A.
                        r.vfo_b_active =
                            (text ? read_setting_u8(*text) : std::nullopt).value_or(0) != 0;
                    },
                    [](const R& r) { return std::string(r.vfo_b_active ? "1" : "0"); }});
    rows.push_back(flag_row<R>("split_active", &R::split, false));
    // Without its key, or with a refused one, a VFO keeps the current value; a mode the list
    // lacks reads as USB.
    const auto vfo = [](bool b) {
        // Returns a reference into the record; returning a copy would make the read change a
        // temporary and lose the value.
        return [b](auto& r) -> auto& {
            return b ? r.vfo_b : r.vfo_a;
        };
    };
    // With "frequency" at 7100000 and only "frequency_b" stored, VFO A ends at 7100000 and VFO B
    // at its own value. One loop per field keeps each a key next to its b key.
    for (bool b : {false, true})
        rows.push_back(number_row<R>(
            b ? "frequency_b" : "frequency_a", [at = vfo(b)](auto& r) -> auto& {
                return at(r).frequency_hz;
            }));
    for (bool b : {false, true})
        rows.push_back(choice_row<R>(
            b ? "mode_b" : "mode_a", [at = vfo(b)](auto& r) -> auto& { return at(r).mode; },
            std::nullopt, OperatingMode::Usb, mode_from_name, mode_name));
    for (bool b : {false, true})
        rows.push_back(number_row<R>(
            b ? "filter_b" : "filter_a", [at = vfo(b)](auto& r) -> auto& { return at(r).filter; },
            std::nullopt, filter_range));
    for (bool b : {false, true})
        rows.push_back(flag_row<R>(
            b ? "is_data_mode_b" : "is_data_mode_a", [at = vfo(b)](auto& r) -> auto& {
                return at(r).data_mode;
            }));
    return rows;
}

SettingRows<RadioStatus> appended_control_rows() {
    return control_rows(ControlGroup::Appended);
}

} // namespace kovarel
