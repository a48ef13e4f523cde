#include "comm/command_set.h"

#include <type_traits>

#include "radio/cw_text.h"

namespace kovarel {
namespace {

template <class... Ts> struct overloaded : Ts... { using Ts::operator()...; };

std::uint8_t flag(bool on) {
    return on ? 0x01 : 0x00;
}

// The radio's data setting: 00 off, 01 on (D1); the IC-7610 and IC-9700 also have D2 and D3,
// data modes all the same to the console. Later 04 replies, which lack it, carry it on.
void apply_data_mode(std::uint8_t setting, LinkState& state) {
    state.data_mode = setting != 0x00;
}

constexpr std::uint8_t cw_stop_byte = 0xFF;

struct Encoder {
    bool has_vfo_commands;
    bool has_voice_memories;
    std::uint8_t address;
    LinkState& state;

    std::vector<WireStep> frame(std::uint8_t command, std::optional<std::uint8_t> sub,
                                std::initializer_list<std::uint8_t> data = {}) const {
        return {
            WireWrite{build_command(address, command, sub, std::span(data.begin(), data.size()))}};
    }

    std::vector<WireStep> operator()(const cmd::SetFrequency& c) const {
        const auto bcd = encode_frequency(c.hz);
        return {WireWrite{build_command(address, 0x05, std::nullopt, bcd)}};
    }
    std::vector<WireStep> operator()(const cmd::SetMode& c) const {
        state.last_filter = c.filter;
        return frame(0x06, std::nullopt, {mode_code(c.mode), c.filter});
    }
    std::vector<WireStep> operator()(const cmd::SetDataMode& c) const {
        state.data_mode = c.on;
        return c.on ? frame(0x1A, 0x06, {0x01, state.last_filter})
                    : frame(0x1A, 0x06, {0x00, 0x00});
    }
    std::vector<WireStep> operator()(const cmd::SetPtt& c) const {
        state.transmitting = c.transmit;
        if (c.transmit || !state.cw_text_sent) return frame(0x1C, 0x00, {flag(c.transmit)});
        std::vector<WireStep> steps = (*this)(cmd::StopCw{});
        steps.push_back(WirePause{group_frame_gap});
        steps.push_back(frame(0x1C, 0x00, {0x00}).front());
        return steps;
    }
    std::vector<WireStep> operator()(const cmd::SendCwText& c) const {
        const CwText prepared = prepare_cw_text(c.text);
        std::vector<WireStep> steps;
        for (const std::string& part : cw_frame_texts(prepared.text)) {
            if (!steps.empty()) steps.push_back(WirePause{group_frame_gap});
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(part.data());
            steps.push_back(WireWrite{
                build_command(address, 0x17, std::nullopt, std::span(bytes, part.size()))});
        }
        if (!steps.empty()) state.cw_text_sent = true;
        return steps;
    }
    std::vector<WireStep> operator()(const cmd::StopCw&) const {
        state.cw_text_sent = false;
        return frame(0x17, std::nullopt, {cw_stop_byte});
    }
    std::vector<WireStep> operator()(const cmd::PlayVoiceMemory& c) const {
        if (!has_voice_memories || c.number > voice_memory_count) return {};
        return frame(0x28, 0x00, {c.number});
    }
    std::vector<WireStep> operator()(const cmd::SelectVfo& c) const {
        return frame(0x07, std::nullopt, {flag(c.vfo_b)});
    }
    std::vector<WireStep> operator()(const cmd::SwapVfo&) const { return frame(0x07, 0xB0); }
    std::vector<WireStep> operator()(const cmd::EqualizeVfo&) const { return frame(0x07, 0xA0); }
    std::vector<WireStep> operator()(const cmd::SetSplit& c) const {
        return frame(0x0F, std::nullopt, {flag(c.on)});
    }
    std::vector<WireStep> operator()(const cmd::SetControl& c) const {
        const ControlRow& row = control_row(c.control);
        const ControlAddress where = control_address(row);
        Bytes data(where.bytes.begin(), where.bytes.begin() + where.length);
        const Bytes value = control_value_bytes(row, c.value);
        data.insert(data.end(), value.begin(), value.end());
        return {WireWrite{build_command(address, row.command, std::nullopt, data)}};
    }
    std::vector<WireStep> operator()(const cmd::SetScope& c) const {
        std::vector<WireStep> steps = frame(0x27, 0x10, {flag(c.on)});
        steps.push_back(WirePause{std::chrono::milliseconds(20)});
        steps.push_back(frame(0x27, 0x11, {flag(c.on)}).front());
        return steps;
    }
    std::vector<WireStep> operator()(const cmd::SetScopeSpan& c) const {
        std::vector<WireStep> steps = frame(0x27, 0x14, {0x00, 0x00});
        steps.push_back(WirePause{std::chrono::milliseconds(25)});
        const auto half = encode_frequency(half_span_for(c.span_hz));
        const std::uint8_t data[] = {0x00, half[0], half[1], half[2], half[3], half[4]};
        steps.push_back(WireWrite{build_command(address, 0x27, 0x15, data)});
        return steps;
    }
    std::vector<WireStep> operator()(const cmd::SetPower& c) const {
        if (!c.on) return {WireWrite{build_command(address, 0x18, 0x00), true}};
        return {WirePause{power_on_delay}, WireWrite{power_on_burst(address), true}};
    }
    std::vector<WireStep> operator()(const cmd::Stop&) const { return {}; }

    std::vector<WireStep> operator()(const cmd::SetUnselectedFrequency& c) const {
        const auto bcd = encode_frequency(c.hz);
        if (has_vfo_commands) {
            const std::uint8_t data[] = {0x01, bcd[0], bcd[1], bcd[2], bcd[3], bcd[4]};
            return {WireWrite{build_command(address, 0x25, std::nullopt, data)}};
        }
        return around_exchange({WireWrite{build_command(address, 0x05, std::nullopt, bcd)}});
    }
    std::vector<WireStep> operator()(const cmd::SetUnselectedMode& c) const {
        if (has_vfo_commands) return frame(0x26, 0x01, {mode_code(c.mode), flag(c.data), c.filter});
        // The mode set leaves the data mode off on the radio: the data flag follows it.
        std::vector<WireStep> inner = frame(0x06, std::nullopt, {mode_code(c.mode), c.filter});
        inner.push_back(WirePause{group_frame_gap});
        inner.push_back(
            frame(0x1A, 0x06, {flag(c.data), c.data ? c.filter : std::uint8_t{0}}).front());
        return around_exchange(std::move(inner));
    }

    // Exchanging the VFOs, setting the one then selected and exchanging back leaves the
    // selection as it was without knowing which VFO it is (the operator may have changed it on
    // the radio's panel), and never touches the console's own memory of the selected VFO.
    std::vector<WireStep> around_exchange(std::vector<WireStep> inner) const {
        std::vector<WireStep> steps = frame(0x07, 0xB0);
        steps.push_back(WirePause{group_frame_gap});
        steps.insert(steps.end(), inner.begin(), inner.end());
        steps.push_back(WirePause{group_frame_gap});
        steps.push_back(frame(0x07, 0xB0).front());
        return steps;
    }
};

} // namespace

Bytes control_value_bytes(const ControlRow& row, std::uint8_t value) {
    switch (row.encoding.kind) {
    case ControlValue::Level: {
        const auto bcd = encode_level(value);
        return {bcd.begin(), bcd.end()};
    }
    case ControlValue::Switch:
        return {value != 0 ? row.encoding.on_byte : std::uint8_t{0x00}};
    case ControlValue::Choice:
        return {value};
    }
    return {};
}

std::optional<std::uint8_t> read_control_value(const ControlRow& row,
                                               std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return std::nullopt;
    switch (row.encoding.kind) {
    case ControlValue::Level:
        return decode_level(bytes);
    case ControlValue::Switch:
        return bytes[0] == row.encoding.on_byte ? 1 : 0;
    case ControlValue::Choice:
        // A value the console has no selector for would leave the panel showing none.
        if (!control_accepts(row, bytes[0])) return std::nullopt;
        return bytes[0];
    }
    return std::nullopt;
}

std::vector<WireStep> encode_command(const LinkCommand& command, const RadioModel& model,
                                     LinkState& state) {
    return std::visit(
        Encoder{model.has_vfo_commands, model.has_voice_memories, model.civ_address, state},
        command);
}

std::vector<WireStep> encode_command(const LinkCommand& command, std::uint8_t radio_address,
                                     LinkState& state) {
    for (const auto& model : radio_models)
        if (model.civ_address == radio_address) return encode_command(command, model, state);
    return std::visit(Encoder{true, true, radio_address, state}, command);
}

Bytes power_on_burst(std::uint8_t radio_address) {
    Bytes burst(150, civ_preamble);
    const auto frame = build_command(radio_address, 0x18, 0x01);
    burst.insert(burst.end(), frame.begin(), frame.end());
    return burst;
}

void ReplyDecoder::decode(std::span<const std::uint8_t> f, LinkState& state,
                          const std::function<void(LinkEvent)>& emit) {
    const auto n = f.size();
    if (n < min_frame_length) return;

    const auto body = f.subspan(5, n - 6); // between the command and the FD

    switch (f[4]) {
    case 0x27:
        decode_scope(f, emit);
        return;
    case 0x03:
    case 0x00:
        if (n >= 11) {
            const auto hz = decode_frequency(f.subspan<5, 5>());
            if (model_.accepts(hz)) emit(ev::Frequency{hz});
        }
        return;
    case 0x04:
    case 0x01:
        if (n >= 8) {
            const auto mode = mode_from_code(f[5]);
            if (!mode) return;
            if (n == 8) {
                state.reported_mode = *mode;
                state.reported_filter = f[6];
                emit(ev::Mode{f[6], *mode, state.data_mode});
            } else {
                emit(ev::Mode{f[7], *mode, f[6] == 0x01});
            }
        }
        return;
    case 0x26:
        // The selected VFO's mode, data flag and filter; 26 01 (the other VFO) says nothing
        // about what the console shows.
        if (n == 10 && f[5] == 0x00) {
            const auto mode = mode_from_code(f[6]);
            if (!mode) return;
            apply_data_mode(f[7], state);
            state.reported_mode = *mode;
            state.reported_filter = f[8];
            emit(ev::Mode{f[8], *mode, state.data_mode});
        } else if (n >= 10 && f[5] == 0x01) {
            if (const auto mode = mode_from_code(f[6]))
                emit(ev::UnselectedMode{f[8], *mode, f[7] == 0x01});
        }
        return;
    case 0x25:
        if (n >= 12 && f[5] == 0x01) {
            const auto hz = decode_frequency(f.subspan<6, 5>());
            if (model_.accepts(hz)) emit(ev::UnselectedFrequency{hz});
        }
        return;
    case 0x07:
        if (n >= 7 && (f[5] == 0x00 || f[5] == 0x01)) emit(ev::Vfo{f[5] == 0x01});
        return;
    case 0x0F:
        if (n >= 7) emit(ev::Split{f[5] == 0x01});
        return;
    case 0x15:
        if (n >= 8) emit(ev::Meter{f[5], decode_level(f.subspan(6, n - 7))});
        return;
    case 0x1A:
        // The data flag with the data filter (00 when off), read on models without 26.
        if (n == 9 && f[5] == 0x06) {
            apply_data_mode(f[6], state);
            if (!state.reported_mode) return;
            const std::uint8_t filter = state.data_mode ? f[7] : state.reported_filter;
            emit(ev::Mode{filter, *state.reported_mode, state.data_mode});
            return;
        }
        break;
    case 0x1C:
        if (n >= 7 && f[5] == 0x00) {
            state.transmitting = f[6] == 0x01;
            emit(ev::Transmit{state.transmitting});
            return;
        }
        break;
    default:
        break;
    }
    if (const auto control = control_addressed_by(f[4], body)) {
        const ControlRow& row = control_row(*control);
        const auto value = read_control_value(row, body.subspan(control_address(row).length));
        if (value) emit(ev::Control{*control, *value});
    }
}

void ReplyDecoder::decode_scope(std::span<const std::uint8_t> f,
                                const std::function<void(LinkEvent)>& emit) {
    const auto n = f.size();
    if (n < 9) return;
    if (f[5] == 0x15) {
        if (n >= 13) {
            if (auto span = total_span_for_half(decode_half_span(f[8], f[9], f[10])))
                emit(ev::ScopeSpan{*span});
        }
    } else if (f[5] == 0x00) {
        const auto result = scope_.add_waveform_frame(f);
        if (result.span_hz) emit(ev::ScopeSpan{*result.span_hz});
        if (result.line_complete) emit(ev::ScopeLine{scope_.line()});
    }
}

} // namespace kovarel
