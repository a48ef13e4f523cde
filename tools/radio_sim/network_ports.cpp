/*
 * Moves datagrams between three UDP sockets and the simulated radio's network side, with a
 * separate fault stage for each direction. What a socket delivers passes faults_in_ and then the
 * radio, whose answers pass faults_out_ before they reach a socket. open() has to succeed first,
 * because receive_all() and tick() use the sockets without a check. wait() sleeps no longer than
 * the timers that tick() serves, so the two belong in one loop.
 */
#include "radio_sim/network_ports.h"

#include <array>

namespace kovarel {
namespace {

NetworkSimOptions network_options(const SimNetworkLine& line) {
    NetworkSimOptions options;
    options.user = line.user;
    options.password = line.password;
    options.busy_holder = line.busy_holder;
    // These two sums must agree with the offsets in open(), since the radio announces these ports
    // to a client when it grants a session: control port 50001 gives 50002 and 50003.
    options.civ_port = static_cast<std::uint16_t>(line.control_port + 1);
    options.audio_port = static_cast<std::uint16_t>(line.control_port + 2);
    options.tone_hz = line.tone_hz;
    return options;
}

std::optional<std::array<std::uint8_t, 4>> dotted_address(const std::string& text) {
    std::array<std::uint8_t, 4> address{};
    unsigned a = 0, b = 0, c = 0, d = 0;
    char end = 0;
    if (std::sscanf(text.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &end) != 4 || a > 255 ||
        b > 255 || c > 255 || d > 255)
        return std::nullopt;
    address = {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b),
               static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(d)};
    return address;
}

} // namespace

// The directions get different seeds, so equal rates do not hit the same positions in both. The
// seeds are fixed, which makes a run with the same traffic repeatable.
NetworkPorts::NetworkPorts(const SimNetworkLine& line, SimulatedRadio& radio, FrameLog& log)
    : line_(line), log_(log), radio_side_(network_options(line), radio),
      faults_in_({line.loss_percent, line.duplicate_percent, line.reorder_percent}, 12345),
      faults_out_({line.loss_percent, line.duplicate_percent, line.reorder_percent}, 54321) {}

std::string NetworkPorts::open() {
    const auto address = dotted_address(line_.host);
    // Any 127.x.x.x address passes; others are turned down before a file or socket is opened.
    if (!address || (*address)[0] != 127) return line_.host + " is not a loopback address";
    if (!line_.tx_audio_path.empty()) {
        tx_audio_ = std::fopen(line_.tx_audio_path.c_str(), "w");
        if (!tx_audio_) return line_.tx_audio_path + ": cannot be written";
    }
    for (auto [socket, offset] :
         {std::pair{&control_, 0}, std::pair{&civ_, 1}, std::pair{&audio_, 2}}) {
        const auto port = static_cast<std::uint16_t>(line_.control_port + offset);
        auto opened = open_udp_socket({*address, port});
        if (!opened.socket) return "port " + std::to_string(port) + ": " + opened.error;
        *socket = std::move(opened.socket);
    }
    return {};
}

UdpSocket* NetworkPorts::socket_for(SimStream stream) {
    return stream == SimStream::Control ? control_.get()
           : stream == SimStream::Civ   ? civ_.get()
                                        : audio_.get();
}

void NetworkPorts::receive_all(SimTime now) {
    std::array<std::uint8_t, 2048> buffer{};
    for (auto stream : {SimStream::Control, SimStream::Civ, SimStream::Audio}) {
        auto* socket = socket_for(stream);
        while (const auto datagram = socket->receive(buffer)) {
            SimDatagram in{stream, datagram->from,
                           Bytes(buffer.begin(), buffer.begin() + datagram->size)};
            // One datagram in can mean several out, and a released one may belong to another
            // stream, so the radio goes by the stream stored in each.
            for (auto& arrived : faults_in_.pass(std::move(in), now))
                send(radio_side_.receive(arrived, now), now);
        }
    }
    write_log(now);
}

void NetworkPorts::tick(SimTime now, const std::vector<Bytes>& unsolicited) {
    send(radio_side_.tick(now), now);
    if (!unsolicited.empty()) send(radio_side_.send_unsolicited(unsolicited, now), now);
    // Held datagrams have been through their fault draw already. Incoming ones go straight to the
    // radio, and outgoing ones below go straight to the socket; only the radio's new answers face
    // faults_out_.
    for (auto& held : faults_in_.release(now))
        send(radio_side_.receive(held, now), now);
    for (auto& held : faults_out_.release(now))
        socket_for(held.stream)->send_to(held.bytes, held.peer);
    write_log(now);
}

void NetworkPorts::send(std::vector<SimDatagram> datagrams, SimTime now) {
    for (auto& datagram : datagrams)
        for (auto& out : faults_out_.pass(std::move(datagram), now))
            socket_for(out.stream)->send_to(out.bytes, out.peer);
}

void NetworkPorts::control(const NetworkControl& control, SimTime now) {
    if (const auto* drop = std::get_if<DropAll>(&control)) {
        faults_in_.drop_all_until(now + drop->duration);
        faults_out_.drop_all_until(now + drop->duration);
        log_.event("network drop-all " + std::to_string(drop->duration.count()) + " ms");
    } else {
        radio_side_.kill_sessions();
    }
    write_log(now);
}

void NetworkPorts::wait(SimTime now, SimTime until) {
    until = std::min(until, radio_side_.next_deadline());
    for (const auto* faults : {&faults_in_, &faults_out_})
        if (const auto release = faults->next_release()) until = std::min(until, *release);
    // Rounding up keeps the wait from ending just before the deadline and looping without work:
    // 0.4 ms left becomes 1 ms. A deadline already past gives a negative value, which is raised to
    // 0 below.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now);
    std::array<UdpSocket*, 3> sockets{control_.get(), civ_.get(), audio_.get()};
    wait_for_datagrams(sockets, std::max(left, std::chrono::milliseconds{0}));
}

void NetworkPorts::write_log(SimTime now) {
    // The first call sets the zero point for the times in the TX audio file, and it must come
    // before write_tx_audio(), which dereferences started_.
    if (!started_) started_ = now;
    for (const auto& entry : radio_side_.take_log()) {
        if (entry.kind == NetworkLogEntry::Kind::TxAudio) {
            write_tx_audio(entry, now);
            continue;
        }
        if (entry.kind == NetworkLogEntry::Kind::Received)
            log_.frame("RX", entry.frame);
        else if (entry.kind == NetworkLogEntry::Kind::Sent)
            log_.frame("TX", entry.frame);
        else
            log_.event(entry.text);
    }
}

// One line per packet, flushed at once so that a test reads it while the simulator runs.
void NetworkPorts::write_tx_audio(const NetworkLogEntry& entry, SimTime now) {
    if (!tx_audio_) return;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - *started_);
    std::fprintf(tx_audio_, "%lld %d %u ", static_cast<long long>(ms.count()), entry.keyed ? 1 : 0,
                 static_cast<unsigned>(entry.send_seq));
    for (const auto b : entry.frame)
        std::fprintf(tx_audio_, "%02x", static_cast<unsigned>(b));
    std::fputc('\n', tx_audio_);
    std::fflush(tx_audio_);
}

NetworkPorts::~NetworkPorts() {
    if (tx_audio_) std::fclose(tx_audio_);
}

} // namespace kovarel
