#pragma once
// The radio's side of Icom's network remote protocol, as a pure object beside the simulated
// transceiver: fed the datagrams that reach its control, CI-V and audio ports, it gives the
// datagrams it sends back; ticked, it gives its pings, idle packets and retransmit requests.
// CI-V frames go to the SimulatedRadio and come back echoed, then answered, as a radio on the
// network does. The audio stream carries a tone, if asked for, in the codec and rate the
// client's conninfo chose, 20 ms frames cut at 1364 bytes; the TX audio it receives is logged
// with whether the radio was transmitting.
#include <chrono>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "comm/network/audio_format.h"
#include "comm/network/packet_records.h"
#include "comm/network/stream_channel.h"
#include "platform/udp_socket.h"
#include "radio_sim/simulated_radio.h"

namespace kovarel {

enum class SimStream { Control, Civ, Audio };

struct SimDatagram {
    SimStream stream;
    UdpEndpoint peer; // where it came from, or where it goes
    net::Bytes bytes;
};

struct NetworkSimOptions {
    std::string user;
    std::string password;
    std::optional<std::string> busy_holder; // another client holds the radio
    std::uint16_t civ_port = 50002;
    std::uint16_t audio_port = 50003;
    std::uint32_t seed = 1;
    std::chrono::milliseconds client_silence_limit{15000};
    double tone_hz = 0; // no RX audio without it
};

// What the log tells: CI-V frames received (RX) and sent (TX), and the sessions' events.
struct NetworkLogEntry {
    enum class Kind { Received, Sent, Event, TxAudio } kind;
    net::Bytes frame; // the CI-V frame, or the TX audio's bytes
    std::string text;
    bool keyed = false;         // TX audio: the radio was transmitting when it came
    std::uint16_t send_seq = 0; // TX audio: its audio send seq
};

class NetworkRadio {
  public:
    NetworkRadio(NetworkSimOptions options, SimulatedRadio& radio);

    std::vector<SimDatagram> receive(const SimDatagram& datagram, SimTime now);
    std::vector<SimDatagram> tick(SimTime now);
    SimTime next_deadline() const;
    // CI-V the radio sends on its own (scope sweeps, transceive), to the client whose CI-V
    // stream is open.
    std::vector<SimDatagram> send_unsolicited(const std::vector<net::Bytes>& frames, SimTime now);
    // Forgets every client without a word, as a radio restarted.
    void kill_sessions();
    std::vector<NetworkLogEntry> take_log();
    // Clients logged in, for tests.
    std::size_t sessions() const { return clients_.size(); }

  private:
    struct Stream {
        UdpEndpoint peer;
        net::StreamChannel channel;
        std::uint16_t send_seq = 0;
        bool open = false;
    };
    struct Client {
        Stream control;
        std::optional<Stream> civ{};
        std::optional<Stream> audio{};
        bool logged_in = false;
        bool granted = false;
        net::Token token{};
        std::string computer_name{};
        SimTime last_heard{};
        net::AudioFormat rx_format{}; // as the client's conninfo asked
        net::AudioFormat tx_format{};
        std::uint64_t tone_samples = 0; // samples of the tone sent so far
        std::optional<SimTime> next_tone_frame{};
    };

    Client* client_for(SimStream stream, const UdpEndpoint& peer);
    void on_discovery(const SimDatagram& datagram, const net::Packet& packet, SimTime now,
                      std::vector<SimDatagram>& out);
    void on_control(Client& client, const net::PacketBody& body, SimTime now,
                    std::vector<SimDatagram>& out);
    void on_civ(Client& client, const net::PacketBody& body, SimTime now,
                std::vector<SimDatagram>& out);
    void on_audio(const net::PacketBody& body);
    void send_tone(Client& client, SimTime now, std::vector<SimDatagram>& out);
    void send_tracked(Stream& stream, SimStream kind, net::PacketBody body, SimTime now,
                      std::vector<SimDatagram>& out);
    void send_untracked(Stream& stream, SimStream kind, net::PacketBody body, std::uint16_t seq,
                        std::vector<SimDatagram>& out);
    void drain(Stream& stream, SimStream kind, std::vector<net::Bytes>& outbox,
               std::vector<SimDatagram>& out);
    void drop_client(const UdpEndpoint& control_peer, const std::string& why);
    net::AuthFields reply_auth(const net::AuthFields& request, const Client& client) const;
    net::PeerId fresh_id();
    void event(std::string text);

    NetworkSimOptions options_;
    SimulatedRadio& radio_;
    std::mt19937 random_;
    net::Guid guid_{};
    std::map<std::pair<std::array<std::uint8_t, 4>, std::uint16_t>, Client> clients_;
    std::vector<NetworkLogEntry> log_;
};

} // namespace kovarel
