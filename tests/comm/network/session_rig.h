#pragma once
// A network session against the simulator's radio side in virtual time: the session's sockets
// and the radio's ports meet in memory, every datagram is recorded with its instant, and a
// test's filter may drop any of them (loss, a dead link) before it arrives.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "../fake_link.h"
#include "comm/network/network_session.h"
#include "comm/network/packet_codec.h"
#include "radio_sim/network_radio.h"

namespace kovarel::testing {

using namespace std::chrono_literals;

struct SessionRigOptions {
    std::string radio_user = "beer";
    std::string radio_password = "beerbeer";
    std::string user = "beer";
    std::string password = "beerbeer";
    std::optional<std::string> busy_holder{};
    RadioModel model = radio_models[1];         // IC-705
    double tone_hz = 0;                         // the radio's RX audio
    std::shared_ptr<net::NetworkAudio> audio{}; // the session's
};

inline constexpr std::array<std::uint8_t, 4> rig_radio_address{192, 168, 1, 40};
inline constexpr std::array<std::uint8_t, 4> rig_client_address{192, 168, 1, 10};

struct RigDatagram {
    milliseconds at;
    bool to_radio;
    SimStream stream;
    net::Bytes bytes;
    std::optional<net::Packet> packet() const { return net::decode_packet(bytes); }
};

class SessionRig;

class RigSocket final : public UdpSocket {
  public:
    RigSocket(SessionRig& rig, std::uint16_t port) : rig_(rig), port_(port) {}
    std::optional<Datagram> receive(std::span<std::uint8_t> buffer) override {
        if (inbound.empty()) {
            ++empty_reads;
            return std::nullopt;
        }
        ++datagrams_read;
        auto [from, bytes] = std::move(inbound.front());
        inbound.pop_front();
        const auto count = std::min(buffer.size(), bytes.size());
        std::copy_n(bytes.begin(), count, buffer.begin());
        return Datagram{count, from};
    }
    bool send_to(std::span<const std::uint8_t> bytes, const UdpEndpoint& to) override;
    std::uint16_t local_port() const override { return port_; }

    std::deque<std::pair<UdpEndpoint, net::Bytes>> inbound;
    std::uint64_t datagrams_read = 0;
    std::uint64_t empty_reads = 0; // reads that found nothing: calls for nothing on a real one

  private:
    SessionRig& rig_;
    std::uint16_t port_;
};

class SessionRig final : public net::SessionNetwork {
  public:
    using Options = SessionRigOptions;

    explicit SessionRig(Options options = {})
        : radio_(sim_options(options.model), LinkTime{}),
          network_radio_(network_options(options), radio_) {
        net::NetworkSessionConfig config;
        config.host = "ic705.local";
        config.user = options.user;
        config.password = SecretText(options.password);
        config.random_seed = 7;
        config.audio = options.audio;
        session = std::make_unique<net::NetworkSession>(std::move(config), *this, clock, pipe);
    }

    // Drops a datagram when it returns false; sees every one, sent or not.
    std::function<bool(const RigDatagram&)> deliver = [](const RigDatagram&) { return true; };
    std::vector<RigDatagram> log;
    VirtualClock clock;
    // When set, every wait also ends on each multiple of it, as a sound card's callback would
    // take the session's thread's place at its own pace.
    std::optional<milliseconds> wake_every;
    std::shared_ptr<net::CivPipe> pipe = std::make_shared<net::CivPipe>();
    std::unique_ptr<net::NetworkSession> session;

    NetworkRadio& radio_side() { return network_radio_; }
    // The session's sockets in the order it opened them: control, CI-V, audio, its waker.
    RigSocket& socket(std::size_t opened) { return *sockets_.at(opened); }
    // Datagrams the session sent to itself on the loopback (its waker's).
    std::uint64_t loopback_sent = 0;

    // Passes until `done` holds or `limit` of virtual time has gone by; true when it held.
    bool run_until(const std::function<bool()>& done, milliseconds limit) {
        while (!done()) {
            if (clock.elapsed() >= limit) return false;
            if (!session->pass()) return done();
        }
        return true;
    }
    bool run_for(milliseconds span) {
        const auto until = clock.elapsed() + span;
        while (clock.elapsed() < until)
            if (!session->pass()) return false;
        return true;
    }
    bool connect() {
        return session->start() &&
               run_until([this] { return session->phase() == net::SessionPhase::Ready; }, 10000ms);
    }
    // The CI-V bytes the pipe holds now.
    net::Bytes read_civ() {
        net::Bytes all;
        std::array<std::uint8_t, 512> buffer{};
        for (;;) {
            auto got = pipe->read(buffer, 0ms);
            const auto* count = std::get_if<std::size_t>(&got);
            if (!count || *count == 0) return all;
            all.insert(all.end(), buffer.begin(), buffer.begin() + *count);
        }
    }

    // Datagrams the client sent, decoded, in order.
    std::vector<std::pair<RigDatagram, net::Packet>> sent_by_client() const {
        std::vector<std::pair<RigDatagram, net::Packet>> out;
        for (const auto& d : log)
            if (d.to_radio)
                if (auto p = d.packet()) out.emplace_back(d, *p);
        return out;
    }

    // A datagram as if from `from` to the session's control (or CI-V) socket.
    void inject(bool control, UdpEndpoint from, net::Bytes bytes) {
        RigSocket* target = sockets_.at(control ? 0 : 1);
        target->inbound.emplace_back(from, std::move(bytes));
    }

    // SessionNetwork
    std::optional<std::array<std::uint8_t, 4>> resolve(const std::string& host) override {
        if (host == "ic705.local") return rig_radio_address;
        return std::nullopt;
    }
    UdpOpenResult open(const UdpEndpoint&) override {
        auto socket =
            std::make_unique<RigSocket>(*this, static_cast<std::uint16_t>(40000 + sockets_.size()));
        sockets_.push_back(socket.get());
        return {std::move(socket), {}};
    }
    ReadySockets wait(std::span<UdpSocket* const> sockets, LinkTime deadline) override {
        if (wake_every)
            deadline =
                std::min(deadline, LinkTime{} + (clock.elapsed() / *wake_every + 1) * *wake_every);
        for (;;) {
            ReadySockets ready = 0;
            for (std::size_t i = 0; i < sockets.size(); ++i)
                if (sockets[i] && !static_cast<RigSocket*>(sockets[i])->inbound.empty())
                    ready |= ReadySockets{1} << i;
            if (ready != 0 || clock.now() >= deadline) return ready;
            const auto radio_due = network_radio_.next_deadline();
            clock.wait_until(std::min(deadline, radio_due), nullptr);
            if (clock.now() >= radio_due) carry_to_client(network_radio_.tick(clock.now()));
        }
    }

    void from_client(std::uint16_t port, std::span<const std::uint8_t> bytes,
                     const UdpEndpoint& to) {
        if (to.address == loopback_address) {
            ++loopback_sent;
            for (auto* s : sockets_)
                if (s->local_port() == to.port)
                    s->inbound.emplace_back(UdpEndpoint{loopback_address, port},
                                            net::Bytes(bytes.begin(), bytes.end()));
            return;
        }
        if (to.address != rig_radio_address) return;
        const auto stream = to.port == 50001   ? SimStream::Control
                            : to.port == 50002 ? SimStream::Civ
                                               : SimStream::Audio;
        RigDatagram d{clock.elapsed(), true, stream, net::Bytes(bytes.begin(), bytes.end())};
        log.push_back(d);
        if (!deliver(d)) return;
        carry_to_client(
            network_radio_.receive({stream, {rig_client_address, port}, d.bytes}, clock.now()));
    }

  private:
    void carry_to_client(std::vector<SimDatagram> out) {
        for (auto& d : out) {
            const std::uint16_t radio_port = d.stream == SimStream::Control ? 50001
                                             : d.stream == SimStream::Civ   ? 50002
                                                                            : 50003;
            RigDatagram r{clock.elapsed(), false, d.stream, d.bytes};
            log.push_back(r);
            if (!deliver(r)) continue;
            for (auto* s : sockets_)
                if (s->local_port() == d.peer.port)
                    s->inbound.emplace_back(UdpEndpoint{rig_radio_address, radio_port}, d.bytes);
        }
    }
    static SimOptions sim_options(const RadioModel& model) {
        SimOptions o;
        o.model = model;
        return o;
    }
    static NetworkSimOptions network_options(const Options& options) {
        NetworkSimOptions o;
        o.user = options.radio_user;
        o.password = options.radio_password;
        o.busy_holder = options.busy_holder;
        o.tone_hz = options.tone_hz;
        return o;
    }

    SimulatedRadio radio_;
    NetworkRadio network_radio_;
    std::vector<RigSocket*> sockets_;
};

inline bool RigSocket::send_to(std::span<const std::uint8_t> bytes, const UdpEndpoint& to) {
    rig_.from_client(port_, bytes, to);
    return true;
}

// The body's kind, to compare sequences of packets.
template <class T> bool is(const net::Packet& p) {
    return std::holds_alternative<T>(p.body);
}

} // namespace kovarel::testing
