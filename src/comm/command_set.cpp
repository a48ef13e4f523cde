#include "comm/command_set.h"

#include <type_traits>

namespace kovarel {
namespace {

template <class... Ts> struct overloaded : Ts... { using Ts::operator()...; };

std::uint8_t flag(bool on) { return on ? 0x01 : 0x00; }

struct Encoder {
    bool addresses_unselected_vfo;
    std::uint8_t address;
    LinkState& state;

    std::vector<WireStep> frame(std::uint8_t command, std::optional<std::uint8_t> sub,
                                std::initializer_list<std::uint8_t> data = {}) const {
        return {WireWrite{build_command(address, command, sub, std::span(data.begin(), data.size()))}};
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
        return c.on ? frame(0x1A, 0x06, {0x01, state.last_filter}) : frame(0x1A, 0x06, {0x00, 0x00});
    }
    std::vector<WireStep> operator()(const cmd::SetPtt& c) const {
        state.transmitting = c.transmit;
        return frame(0x1C, 0x00, {flag(c.transmit)});
    }
    std::vector<WireStep> operator()(const cmd::SelectVfo& c) const {
        return frame(0x07, std::nullopt, {flag(c.vfo_b)});
    }
    std::vector<WireStep> operator()(const cmd::SwapVfo&) const { return frame(0x07, 0xB0); }
    std::vector<WireStep> operator()(const cmd::EqualizeVfo&) const { return frame(0x07, 0xA0); }
    std::vector<WireStep> operator()(const cmd::SetSplit& c) const {
        return frame(0x0F, std::nullopt, {flag(c.on)});
    }
    std::vector<WireStep> operator()(const cmd::SetLevel& c) const {
        const LevelRow& row = level_row(c.level);
        const LevelSelector selector = level_selector(row);
        const auto bcd = encode_level(c.value);
        Bytes data(selector.bytes.begin(), selector.bytes.begin() + selector.length);
        data.insert(data.end(), bcd.begin(), bcd.end());
        return {WireWrite{build_command(address, row.command, row.sub_command, data)}};
    }
    std::vector<WireStep> operator()(const cmd::SetPreamp& c) const { return frame(0x16, 0x02, {c.value}); }
    std::vector<WireStep> operator()(const cmd::SetAttenuator& c) const {
        return frame(0x11, std::nullopt, {static_cast<std::uint8_t>(c.on ? 0x20 : 0x00)});
    }
    std::vector<WireStep> operator()(const cmd::SetAgc& c) const { return frame(0x16, 0x12, {c.value}); }
    std::vector<WireStep> operator()(const cmd::SetTuner& c) const { return frame(0x1C, 0x01, {flag(c.on)}); }
    std::vector<WireStep> operator()(const cmd::SetNoiseBlanker& c) const {
        return frame(0x16, 0x22, {flag(c.on)});
    }
    std::vector<WireStep> operator()(const cmd::SetNoiseReduction& c) const {
        return frame(0x16, 0x40, {flag(c.on)});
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
        if (addresses_unselected_vfo) {
            const std::uint8_t data[] = {0x01, bcd[0], bcd[1], bcd[2], bcd[3], bcd[4]};
            return {WireWrite{build_command(address, 0x25, std::nullopt, data)}};
        }
        return around_exchange({WireWrite{build_command(address, 0x05, std::nullopt, bcd)}});
    }
    std::vector<WireStep> operator()(const cmd::SetUnselectedMode& c) const {
        if (addresses_unselected_vfo)
            return frame(0x26, 0x01, {mode_code(c.mode), flag(c.data), c.filter});
        // The mode set leaves the data mode off on the radio: the data flag follows it.
        std::vector<WireStep> inner = frame(0x06, std::nullopt, {mode_code(c.mode), c.filter});
        inner.push_back(WirePause{group_frame_gap});
        inner.push_back(frame(0x1A, 0x06, {flag(c.data), c.data ? c.filter : std::uint8_t{0}}).front());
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

std::vector<WireStep> encode_command(const LinkCommand& command, const RadioModel& model,
                                     LinkState& state) {
    return std::visit(Encoder{model.addresses_unselected_vfo, model.civ_address, state}, command);
}

std::vector<WireStep> encode_command(const LinkCommand& command, std::uint8_t radio_address,
                                     LinkState& state) {
    for (const auto& model : radio_models)
        if (model.civ_address == radio_address) return encode_command(command, model, state);
    return std::visit(Encoder{true, radio_address, state}, command);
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
    // Everything between position i and the FD.
    auto level = [&](std::size_t i) { return decode_level(f.subspan(i, n - 1 - i)); };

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
            if (n == 8) emit(ev::Mode{f[6], *mode, state.data_mode});
            else emit(ev::Mode{f[7], *mode, f[6] == 0x01});
        }
        return;
    case 0x25:
        if (n >= 12 && f[5] == 0x01) {
            const auto hz = decode_frequency(f.subspan<6, 5>());
            if (model_.accepts(hz)) emit(ev::UnselectedFrequency{hz});
        }
        return;
    case 0x26:
        if (n >= 10 && f[5] == 0x01) {
            if (const auto mode = mode_from_code(f[6]))
                emit(ev::UnselectedMode{f[8], *mode, f[7] == 0x01});
        }
        return;
    case 0x07:
        if (n >= 7 && (f[5] == 0x00 || f[5] == 0x01)) emit(ev::Vfo{f[5] == 0x01});
        return;
    case 0x0F:
        if (n >= 7) emit(ev::Split{f[5] == 0x01});
        return;
    case 0x15:
        if (n >= 8) emit(ev::Meter{f[5], level(6)});
        return;
    case 0x11:
        if (n >= 7) emit(ev::Attenuator{f[5] == 0x20});
        return;
    case 0x14:
        if (n < 8) return;
        if (const auto which = level_addressed_by(0x14, f[5], std::nullopt))
            emit(ev::Level{*which, level(6)});
        return;
    case 0x16:
        if (n < 7) return;
        switch (f[5]) {
        case 0x02: emit(ev::Preamp{f[6]}); return;
        case 0x12: emit(ev::Agc{f[6]}); return;
        case 0x22: emit(ev::NoiseBlanker{f[6] == 0x01}); return;
        case 0x40: emit(ev::NoiseReduction{f[6] == 0x01}); return;
        default: return;
        }
    case 0x1A:
        if (n < 11) return;
        if (const auto which =
                level_addressed_by(0x1A, f[5], static_cast<std::uint16_t>(f[6] << 8 | f[7])))
            emit(ev::Level{*which, level(8)});
        return;
    case 0x1C:
        if (n < 7) return;
        if (f[5] == 0x00) {
            state.transmitting = f[6] == 0x01;
            emit(ev::Transmit{state.transmitting});
        } else if (f[5] == 0x01) {
            emit(ev::Tuner{f[6] == 0x01});
        }
        return;
    default:
        return;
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
