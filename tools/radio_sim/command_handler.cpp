#include "radio_sim/command_handler.h"

#include <array>
#include <optional>

#include "comm/scope_stream.h"
#include "radio_sim/scope_sweep.h"

namespace kovarel {
namespace {

constexpr bool valid_mode(std::uint8_t code) {
    return code <= 0x05 || code == 0x07 || code == 0x08; // LSB..FM, CW-R, RTTY-R
}
constexpr bool valid_filter(std::uint8_t f) {
    return f >= 1 && f <= 3;
}
constexpr bool is_bcd(std::uint8_t b) {
    return (b >> 4) <= 9 && (b & 0x0F) <= 9;
}

std::optional<std::uint8_t> parse_level(std::span<const std::uint8_t> two) {
    if (two.size() != 2 || !is_bcd(two[0]) || !is_bcd(two[1])) return std::nullopt;
    const unsigned value =
        (two[0] >> 4) * 1000 + (two[0] & 0x0F) * 100 + (two[1] >> 4) * 10 + (two[1] & 0x0F);
    if (value > 255) return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

std::optional<std::uint64_t> parse_frequency(std::span<const std::uint8_t> five) {
    if (five.size() != 5) return std::nullopt;
    for (std::uint8_t b : five)
        if (!is_bcd(b)) return std::nullopt;
    return decode_frequency(five.first<5>());
}

Bytes level_bytes(std::uint8_t level) {
    const auto l = encode_level(level);
    return {l[0], l[1]};
}

Bytes frequency_bytes(std::uint64_t hz) {
    const auto f = encode_frequency(hz);
    return {f.begin(), f.end()};
}

// Builds the replies to one frame.
class Responder {
  public:
    Responder(std::uint8_t radio, std::uint8_t controller)
        : radio_(radio), controller_(controller) {}

    std::vector<Bytes> ack() { return {make(civ_ack, std::nullopt, {})}; }
    std::vector<Bytes> nak() { return {make(civ_nak, std::nullopt, {})}; }
    std::vector<Bytes> reply(std::uint8_t command, std::optional<std::uint8_t> sub, Bytes data) {
        return {make(command, sub, data)};
    }

  private:
    Bytes make(std::uint8_t command, std::optional<std::uint8_t> sub, const Bytes& data) {
        return build_frame(controller_, radio_, command, sub, data);
    }
    std::uint8_t radio_;
    std::uint8_t controller_;
};

using Body = std::span<const std::uint8_t>; // bytes between the command and FD

std::vector<Bytes> handle_frequency_set(Body body, RadioState& state, const RadioModel& model,
                                        Responder& r) {
    const auto hz = parse_frequency(body);
    if (!hz || !model.accepts(*hz)) return r.nak();
    state.active().frequency_hz = *hz;
    return r.ack();
}

std::vector<Bytes> handle_mode_set(Body body, RadioState& state, Responder& r) {
    if (body.empty() || body.size() > 2 || !valid_mode(body[0])) return r.nak();
    if (body.size() == 2 && !valid_filter(body[1])) return r.nak();
    SimulatedVfo& vfo = state.active();
    vfo.mode = body[0];
    if (body.size() == 2) vfo.filter = body[1];
    vfo.data_mode = false; // a mode change leaves DATA mode, as on the transceiver
    return r.ack();
}

// 25 and 26 address a VFO by its first byte: 00 the selected one, 01 the other.
SimulatedVfo* addressed_vfo(Body body, RadioState& state) {
    if (body.empty() || body[0] > 1) return nullptr;
    return &state.vfo[(body[0] == 1) != state.vfo_b_active ? 1 : 0];
}

std::vector<Bytes> handle_vfo_frequency(Body body, RadioState& state, const RadioModel& model,
                                        Responder& r) {
    SimulatedVfo* vfo = addressed_vfo(body, state);
    if (!model.has_vfo_commands || !vfo) return r.nak();
    if (body.size() == 1) return r.reply(0x25, body[0], frequency_bytes(vfo->frequency_hz));
    const auto hz = parse_frequency(body.subspan(1));
    if (!hz || !model.accepts(*hz)) return r.nak();
    vfo->frequency_hz = *hz;
    return r.ack();
}

std::vector<Bytes> handle_vfo_mode(Body body, RadioState& state, const RadioModel& model,
                                   Responder& r) {
    SimulatedVfo* vfo = addressed_vfo(body, state);
    if (!model.has_vfo_commands || !vfo) return r.nak();
    if (body.size() == 1)
        return r.reply(0x26, body[0],
                       {vfo->mode, std::uint8_t(vfo->data_mode ? 1 : 0), vfo->filter});
    if (body.size() != 4 || !valid_mode(body[1]) || body[2] > 1 || !valid_filter(body[3]))
        return r.nak();
    vfo->mode = body[1];
    vfo->data_mode = body[2] == 1;
    vfo->filter = body[3];
    return r.ack();
}

std::vector<Bytes> handle_vfo(Body body, RadioState& state, Responder& r) {
    if (body.empty()) return r.ack(); // bare 07: VFO operation
    if (body.size() != 1) return r.nak();
    switch (body[0]) {
    case 0x00:
        state.vfo_b_active = false;
        return r.ack();
    case 0x01:
        state.vfo_b_active = true;
        return r.ack();
    case 0xA0:
        state.vfo[state.vfo_b_active ? 0 : 1] = state.active();
        return r.ack();
    case 0xB0:
        std::swap(state.vfo[0], state.vfo[1]);
        return r.ack();
    default:
        return r.nak();
    }
}

std::vector<Bytes> handle_flag(Body body, bool& flag, std::uint8_t command, Responder& r) {
    if (body.empty()) return r.reply(command, std::nullopt, {std::uint8_t(flag ? 1 : 0)});
    if (body.size() != 1 || body[0] > 1) return r.nak();
    flag = body[0] == 1;
    return r.ack();
}

// A control at its address: the address alone reads it; followed by a value, it sets it.
std::vector<Bytes> handle_control(Control control, Body body, RadioState& state, Responder& r) {
    const ControlRow& row = control_row(control);
    const ControlAddress address = control_address(row);
    const Body value = body.subspan(address.length);
    std::uint8_t& kept = state.controls[control];
    const ControlEncoding& encoding = row.encoding;
    if (value.empty()) {
        Bytes data(address.bytes.begin(), address.bytes.begin() + address.length);
        if (encoding.kind == ControlValue::Level) {
            const Bytes bytes = level_bytes(kept);
            data.insert(data.end(), bytes.begin(), bytes.end());
        } else if (encoding.kind == ControlValue::Switch) {
            data.push_back(kept != 0 ? encoding.on_byte : std::uint8_t{0x00});
        } else {
            data.push_back(kept);
        }
        return r.reply(row.command, std::nullopt, data);
    }
    if (encoding.kind == ControlValue::Level) {
        const auto parsed = parse_level(value);
        if (!parsed) return r.nak();
        kept = *parsed;
        return r.ack();
    }
    if (value.size() != 1) return r.nak();
    if (control == Control::Tuner && value[0] == 0x02) { // starts a tune, which leaves it on
        kept = 1;
        return r.ack();
    }
    if (encoding.kind == ControlValue::Switch) {
        if (value[0] != 0x00 && value[0] != encoding.on_byte) return r.nak();
        kept = value[0] != 0x00 ? 1 : 0;
        return r.ack();
    }
    if (!control_accepts(row, value[0])) return r.nak();
    kept = value[0];
    return r.ack();
}

std::vector<Bytes> handle_meter(Body body, const MeterReadings& m, Responder& r) {
    if (body.size() != 1) return r.nak();
    const auto meter = meter_from_sub_command(body[0]);
    if (!meter) return r.nak();
    // The squelch status is a single byte, 00 or 01; the other meters are levels.
    if (*meter == Meter::SquelchOpen) return r.reply(0x15, body[0], {m[*meter]});
    return r.reply(0x15, body[0], level_bytes(m[*meter]));
}

std::vector<Bytes> handle_power(Body body, RadioState& state, Responder& r) {
    if (body.size() != 1 || body[0] > 1) return r.nak();
    if (body[0] == 0) {
        state.powered = false;
        state.ptt = false;
    }
    return r.ack();
}

std::vector<Bytes> handle_extended(Body body, RadioState& state, Responder& r) {
    if (!body.empty() && body[0] == 0x06) { // DATA mode with its filter
        SimulatedVfo& vfo = state.active();
        if (body.size() == 1)
            return r.reply(0x1A, 0x06,
                           {std::uint8_t(vfo.data_mode ? 1 : 0),
                            std::uint8_t(vfo.data_mode ? vfo.filter : 0)});
        if (body.size() != 3) return r.nak();
        if (body[1] == 0x00) {
            vfo.data_mode = false;
            return r.ack();
        }
        if (body[1] != 0x01 || !valid_filter(body[2])) return r.nak();
        vfo.data_mode = true;
        vfo.filter = body[2];
        return r.ack();
    }
    return r.nak();
}

std::vector<Bytes> handle_transmit(Body body, RadioState& state, Responder& r) {
    if (body.empty() || body.size() > 2) return r.nak();
    if (body[0] == 0x00) {
        if (body.size() == 1)
            return r.reply(0x1C, 0x00, {std::uint8_t(state.transmitting() ? 1 : 0)});
        if (body[1] > 1) return r.nak();
        state.ptt = body[1] == 1;
        return r.ack();
    }
    return r.nak();
}

std::vector<Bytes> handle_scope(Body body, RadioState& state, const RadioModel& model,
                                Responder& r) {
    if (!model_has_scope(model) || body.empty()) return r.nak();
    const std::uint8_t sub = body[0];
    const Body rest = body.subspan(1);
    switch (sub) {
    case 0x10:
    case 0x11: {
        bool& flag = sub == 0x10 ? state.scope_on : state.scope_output;
        if (rest.empty()) return r.reply(0x27, sub, {std::uint8_t(flag ? 1 : 0)});
        if (rest.size() != 1 || rest[0] > 1) return r.nak();
        flag = rest[0] == 1;
        return r.ack();
    }
    case 0x14: // main/sub byte, then the mode
        if (rest.size() <= 1) return r.reply(0x27, 0x14, {0x00, state.scope_mode});
        if (rest.size() != 2 || rest[0] > 1 || rest[1] > 3) return r.nak();
        state.scope_mode = rest[1];
        return r.ack();
    case 0x15: { // main/sub byte, then the half span
        if (rest.size() <= 1) {
            Bytes data{0x00};
            const auto half = frequency_bytes(state.scope_half_span);
            data.insert(data.end(), half.begin(), half.end());
            return r.reply(0x27, 0x15, data);
        }
        if (rest.size() != 6 || rest[0] > 1) return r.nak();
        const auto half = parse_frequency(rest.subspan(1));
        if (!half || !total_span_for_half(static_cast<std::uint32_t>(*half))) return r.nak();
        state.scope_half_span = static_cast<std::uint32_t>(*half);
        return r.ack();
    }
    default:
        return r.nak();
    }
}

} // namespace

std::vector<Bytes> handle_frame(std::span<const std::uint8_t> frame, RadioState& state,
                                const RadioModel& model, const MeterReadings& meters) {
    Responder r(model.civ_address, frame.size() > 3 ? frame[3] : controller_address);
    if (frame.size() < min_frame_length) return r.nak();
    const std::uint8_t command = frame[4];
    const Body body = frame.subspan(5, frame.size() - 6);
    if (const auto control = control_addressed_by(command, body))
        return handle_control(*control, body, state, r);
    switch (command) {
    // The transceive frames, sent by a controller, set the radio without an answer (some
    // programs tune this way).
    case 0x00: {
        handle_frequency_set(body, state, model, r);
        return {};
    }
    case 0x01: {
        handle_mode_set(body, state, r);
        return {};
    }
    case 0x03:
        if (!body.empty()) return r.nak();
        return r.reply(0x03, std::nullopt, frequency_bytes(state.active().frequency_hz));
    case 0x04:
        if (!body.empty()) return r.nak();
        return r.reply(0x04, std::nullopt, {state.active().mode, state.active().filter});
    case 0x05:
        return handle_frequency_set(body, state, model, r);
    case 0x06:
        return handle_mode_set(body, state, r);
    case 0x07:
        return handle_vfo(body, state, r);
    case 0x0F:
        return handle_flag(body, state.split, 0x0F, r);
    case 0x15:
        return handle_meter(body, meters, r);
    case 0x18:
        return handle_power(body, state, r);
    case 0x19:
        if (body.size() != 1 || body[0] != 0x00) return r.nak();
        return r.reply(0x19, 0x00, {model.civ_address});
    case 0x1A:
        return handle_extended(body, state, r);
    case 0x1C:
        return handle_transmit(body, state, r);
    case 0x25:
        return handle_vfo_frequency(body, state, model, r);
    case 0x26:
        return handle_vfo_mode(body, state, model, r);
    case 0x27:
        return handle_scope(body, state, model, r);
    default:
        return r.nak();
    }
}

} // namespace kovarel
