#include "comm/cat_bridge.h"

#include <system_error>
#include <thread>

#include "radio/cw_text.h"

namespace kovarel {

CatBridge::CatBridge(const RadioModel& model, CommandSender commands)
    : radio_(model, std::move(commands)) {}

void CatBridge::apply(const LinkEvent& event) {
    radio_.apply(event);
}

Bytes CatBridge::reply(std::uint8_t command, std::optional<std::uint8_t> sub,
                       std::span<const std::uint8_t> data) const {
    return build_frame(controller_address, radio_.model().civ_address, command, sub, data);
}

// A mode the console has (LSB, USB, AM, CW, FM) with filter 1 to 3 becomes its mode command,
// and its data-mode command when the request names the data mode; anything else is only
// acknowledged, as before. Both commands go, or neither. Taken into the view at once, as the
// radio will report it.
Bytes CatBridge::request_mode(std::uint8_t code, std::uint8_t filter, std::optional<bool> data) {
    const auto mode = mode_from_code(code);
    if (!mode || filter < 1 || filter > 3) return ack();
    const bool queued = data ? radio_.submit({cmd::SetMode{filter, *mode}, cmd::SetDataMode{*data}})
                             : radio_.submit({cmd::SetMode{filter, *mode}});
    if (!queued) return nak();
    radio_.mode = *mode;
    radio_.filter = filter;
    if (data) radio_.data = *data;
    return ack();
}

Bytes CatBridge::request_frequency(std::span<const std::uint8_t> bcd) {
    const auto hz = decode_frequency(bcd.first<5>());
    if (!radio_.model().accepts(hz)) return ack();
    if (!radio_.submit({cmd::SetFrequency{hz}})) return nak();
    radio_.frequency_hz = hz;
    return ack();
}

// A program's keyer text (17 and its characters) or stop (17 FF) goes on to the radio through
// the console's encoder; a text the radio would refuse is refused here.
Bytes CatBridge::request_keyer(std::span<const std::uint8_t> body) {
    if (body.size() == 1 && body[0] == 0xFF) return radio_.submit({cmd::StopCw{}}) ? ack() : nak();
    const std::string text(body.begin(), body.end());
    if (text.empty() || text.size() > cw_frame_text_limit || !prepare_cw_text(text).accepted())
        return nak();
    return radio_.submit({cmd::SendCwText{text}}) ? ack() : nak();
}

// 28 00 nn: a voice memory played (01..08) or stopped (00), on a model that has them.
Bytes CatBridge::request_voice_memory(std::uint8_t number) {
    if (!radio_.model().has_voice_memories || number > voice_memory_count) return nak();
    return radio_.submit({cmd::PlayVoiceMemory{number}}) ? ack() : nak();
}

std::optional<Bytes> CatBridge::answer(std::span<const std::uint8_t> f) {
    const auto n = f.size();
    if (n < min_frame_length || f[2] != radio_.model().civ_address || f[3] != controller_address)
        return std::nullopt;
    switch (f[4]) {
    case 0x03:
        return reply(0x03, std::nullopt, encode_frequency(radio_.frequency_hz));
    case 0x04: {
        const std::uint8_t code = mode_code(radio_.mode);
        if (radio_.data) {
            const std::uint8_t data[] = {code, radio_.filter, 0x01};
            return reply(0x04, std::nullopt, data);
        }
        const std::uint8_t data[] = {code, radio_.filter};
        return reply(0x04, std::nullopt, data);
    }
    case 0x05:
        if (n >= 11) return request_frequency(f.subspan(5, 5));
        return ack();
    case 0x06:
        // Set mode, with the filter or without (then the one in use).
        if (n == 8) return request_mode(f[5], f[6], std::nullopt);
        if (n == 7) return request_mode(f[5], radio_.filter, std::nullopt);
        return ack();
    case 0x1C:
        if (n >= 8 && f[5] == 0x00) {
            if (!radio_.submit({cmd::SetPtt{f[6] == 0x01}})) return nak();
            keyed_ = f[6] == 0x01;
        }
        return ack();
    // The IC-7300 family's own commands, which Hamlib's backends for these radios use:
    // 25 = frequency of the selected (00) or unselected (01) VFO, 26 = its mode, data and filter.
    // Nothing reports the unselected VFO's frequency, so reading it is refused.
    case 0x25:
        if (n == 7 && f[5] == 0x00) return reply(0x25, 0x00, encode_frequency(radio_.frequency_hz));
        if (n == 7 && f[5] == 0x01) return nak();
        if (n >= 12 && f[5] == 0x00) return request_frequency(f.subspan(6, 5));
        return ack();
    case 0x26:
        if (n == 7 && (f[5] == 0x00 || f[5] == 0x01)) {
            const std::uint8_t data[] = {mode_code(radio_.mode),
                                         static_cast<std::uint8_t>(radio_.data ? 0x01 : 0x00),
                                         radio_.filter};
            return reply(0x26, f[5], data);
        }
        // Mode, data and filter of the selected VFO; the unselected one is not carried out.
        if (n == 10 && f[5] == 0x00 && f[7] <= 0x01) return request_mode(f[6], f[8], f[7] == 0x01);
        if (n == 9 && f[5] == 0x00 && f[7] <= 0x01)
            return request_mode(f[6], radio_.filter, f[7] == 0x01);
        return ack();
    case 0x17:
        return request_keyer(f.subspan(5, n - 6));
    case 0x28:
        if (n == 8 && f[5] == 0x00) return request_voice_memory(f[6]);
        return nak();
    case 0x18:
        // A bare power-state query: refused, as by a radio that does not answer it, so clients
        // that probe before each command carry on.
        if (n == 6) return nak();
        return ack();
    default:
        return ack();
    }
}

void CatBridge::release_if_keyed() {
    if (keyed_) radio_.submit({cmd::SetPtt{false}});
    keyed_ = false;
}

void run_cat_bridge(PeerLink launch, SerialPort& port, LinkClock& clock) {
    CatBridge bridge(launch.model, std::move(launch.commands));
    FrameSplitter splitter;
    std::array<std::uint8_t, 1024> buffer{};
    while (!launch.stop || !launch.stop->load()) {
        LinkEvent event;
        while (launch.events.try_receive(event) == ReceiveStatus::Item)
            bridge.apply(event);

        const auto result = port.read(buffer, milliseconds(10));
        if (std::holds_alternative<ReadError>(result)) break; // the pair was removed: end quietly
        const auto count = std::get<std::size_t>(result);
        if (count > 0) {
            splitter.append(std::span(buffer.data(), count));
            for (auto frame = splitter.next_frame(); !frame.empty();
                 frame = splitter.next_frame()) {
                if (const auto answer = bridge.answer(frame)) port.write_all(*answer);
            }
        }
        clock.sleep(milliseconds(10));
    }
    bridge.release_if_keyed();
}

std::optional<std::string> start_cat_bridge(const std::string& port_name, std::uint32_t baud,
                                            PeerLink launch) {
    auto opened = open_serial_port(port_name, baud);
    if (!opened.port) return bridge_open_error_prefix + opened.error;
    try {
        std::thread([launch = std::move(launch), port = std::move(opened.port)]() mutable {
            SteadyLinkClock clock;
            run_cat_bridge(std::move(launch), *port, clock);
        }).detach();
    } catch (const std::system_error& error) {
        return std::string(bridge_open_error_prefix) + error.what();
    }
    return std::nullopt;
}

PeerStarter cat_bridge_starter(std::string port_name, std::uint32_t baud,
                               std::function<void(std::string)> report) {
    return [port_name = std::move(port_name), baud, report = std::move(report)](PeerLink launch) {
        const auto error = start_cat_bridge(port_name, baud, std::move(launch));
        if (error && report) report(*error);
        return !error;
    };
}

std::optional<std::string> bridge_port_name(const std::string& configured) {
    const auto first = configured.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::nullopt;
    const auto last = configured.find_last_not_of(" \t\r\n");
    return configured.substr(first, last - first + 1);
}

} // namespace kovarel
