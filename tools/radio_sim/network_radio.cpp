/*
 * Plays the radio's end of the network protocol without touching a socket: datagrams and the time
 * come in, and the datagrams to send are returned. A client begins with a discovery on the control
 * port, logs in, and asks for a connection with the radio's GUID; once granted, it can start CI-V
 * and audio streams. Each stream has its own channel, and drain() addresses whatever that channel
 * puts in an outbox. tick() serves the timers that next_deadline() reports. Log entries gather in
 * log_ until take_log() fetches them.
 */
#include "radio_sim/network_radio.h"

#include <algorithm>

#include "comm/network/credential_encoding.h"
#include "comm/network/packet_codec.h"
#include "radio_sim/test_tone.h"

namespace kovarel {
namespace {

using namespace net;

// What each model's capabilities record carries besides its name and address, replayed as
// seen from real radios (the IC-9700's have not been seen: it gets the IC-705's).
struct CapabilityRow {
    std::string_view model;
    std::array<std::uint8_t, 2> conntype;
    std::array<std::uint8_t, 2> sample_mask;
    std::array<std::uint8_t, 2> capg;
};
constexpr std::array<CapabilityRow, 3> capability_rows{{
    {"IC-705", {0x3F, 0x3F}, {0x01, 0xFF}, {0xB8, 0x0B}},
    {"IC-9700", {0x3F, 0x3F}, {0x01, 0xFF}, {0xB8, 0x0B}},
    {"IC-7610", {0x3F, 0x07}, {0x01, 0x8B}, {0x90, 0x01}},
}};

const CapabilityRow& capability_row(std::string_view model) {
    for (const auto& row : capability_rows)
        if (row.model == model) return row;
    // A model without a row of its own gets the first one.
    return capability_rows.front();
}

constexpr std::array<std::uint8_t, 4> other_client_address{192, 168, 1, 77};

// Stereo codecs; the radio's microphone path is mono.
bool is_stereo(std::uint8_t codec) {
    return codec == 0x08 || codec == 0x10 || codec == 0x20 || codec == 0x41;
}

ChannelTiming radio_timing() {
    ChannelTiming timing;
    timing.ping_interval = std::chrono::milliseconds{100};
    timing.ping_length_zero = true;
    return timing;
}

} // namespace

NetworkRadio::NetworkRadio(NetworkSimOptions options, SimulatedRadio& radio)
    : options_(std::move(options)), radio_(radio), random_(options_.seed) {
    // The GUID is drawn once and kept for the life of the object. A client learns it from the
    // capabilities and must send it back to be granted a session.
    std::uniform_int_distribution<int> byte(0, 255);
    for (auto& b : guid_)
        b = static_cast<std::uint8_t>(byte(random_));
}

PeerId NetworkRadio::fresh_id() {
    // Starting at 1 keeps an ID from being all zero, the value on_discovery() refuses as a sender.
    // The braces evaluate the four draws from left to right, so a given seed yields the same IDs.
    std::uniform_int_distribution<int> byte(1, 255);
    return {static_cast<std::uint8_t>(byte(random_)), static_cast<std::uint8_t>(byte(random_)),
            static_cast<std::uint8_t>(byte(random_)), static_cast<std::uint8_t>(byte(random_))};
}

void NetworkRadio::event(std::string text) {
    log_.push_back({NetworkLogEntry::Kind::Event, {}, std::move(text)});
}

std::vector<NetworkLogEntry> NetworkRadio::take_log() {
    auto taken = std::move(log_);
    // A moved-from vector has an unspecified content, so clear() is what guarantees that no entry
    // is reported twice.
    log_.clear();
    return taken;
}

// Control clients are looked up by address and port, the key of clients_. CI-V and audio come from
// other ports, so those are found by comparing the endpoint stored in each client's stream. The
// pointer is good until that client is erased.
NetworkRadio::Client* NetworkRadio::client_for(SimStream stream, const UdpEndpoint& peer) {
    if (stream == SimStream::Control) {
        const auto found = clients_.find({peer.address, peer.port});
        return found == clients_.end() ? nullptr : &found->second;
    }
    for (auto& [key, client] : clients_) {
        const auto& s = stream == SimStream::Civ ? client.civ : client.audio;
        if (s && s->peer == peer) return &client;
    }
    return nullptr;
}

std::vector<SimDatagram> NetworkRadio::receive(const SimDatagram& datagram, SimTime now) {
    std::vector<SimDatagram> out;
    auto packet = decode_packet(datagram.bytes);
    // Audio bodies have a decoder of their own; where it finds nothing, the body from the general
    // decoder stays.
    if (packet && datagram.stream == SimStream::Audio)
        if (auto audio = decode_audio_body(datagram.bytes)) packet->body = std::move(*audio);
    if (!packet) return out;
    // Discovery comes before the client lookup because it is what creates clients and streams.
    if (std::holds_alternative<packet::AreYouThere>(packet->body)) {
        on_discovery(datagram, *packet, now, out);
        return out;
    }
    Client* client = client_for(datagram.stream, datagram.peer);
    if (!client) {
        // Closes and disconnects after a release still say what the client meant.
        if (std::holds_alternative<packet::Disconnect>(packet->body))
            event("network disconnect after release");
        return out;
    }
    // The optional streams hold a value here, because client_for() returned this client on the
    // strength of that very stream's endpoint.
    Stream& stream = datagram.stream == SimStream::Control ? client->control
                     : datagram.stream == SimStream::Civ   ? *client->civ
                                                           : *client->audio;
    // Both IDs must belong to the current stream. Leftovers of an earlier session from the same
    // endpoint are dropped here, before last_heard is renewed, so they cannot keep a client alive.
    if (packet->header.receiver != stream.channel.own_id() ||
        packet->header.sender != stream.channel.peer_id())
        return out;
    client->last_heard = now;
    // This is a copy because drop_client() erases the client that holds the original.
    const UdpEndpoint control_peer = client->control.peer;
    if (std::holds_alternative<packet::Ready>(packet->body)) {
        // The answer carries the sequence number of the request. A repeated Ready is answered
        // again but does not restart the tone, whose clock is set only while it is empty.
        send_untracked(stream, datagram.stream, packet::Ready{}, packet->header.seq, out);
        stream.channel.go_live(now);
        if (datagram.stream == SimStream::Audio && options_.tone_hz > 0 && !client->next_tone_frame)
            client->next_tone_frame = now;
        return out;
    }
    if (std::holds_alternative<packet::Disconnect>(packet->body)) {
        if (datagram.stream == SimStream::Control) {
            drop_client(control_peer, "network disconnect control");
        } else {
            // Closing one of these streams leaves the login, the grant and the other stream in
            // place. The tone clock goes with the audio stream; otherwise a later stream would
            // first be sent all frames missed in between.
            event(datagram.stream == SimStream::Civ ? "network disconnect civ"
                                                    : "network disconnect audio");
            (datagram.stream == SimStream::Civ ? client->civ : client->audio).reset();
            if (datagram.stream == SimStream::Audio) client->next_tone_frame.reset();
        }
        return out;
    }
    // A tracked packet means the client went on past the handshake, even if the I-am-ready
    // it should have had was lost.
    if (is_tracked(packet->body)) stream.channel.go_live(now);
    std::vector<Bytes> outbox;
    const auto body = stream.channel.receive(*packet, now, outbox);
    // The channel's own output is sent even when it yields no body, and it goes ahead of any
    // answer from the handlers below.
    drain(stream, datagram.stream, outbox, out);
    if (!body) return out;
    if (datagram.stream == SimStream::Control)
        on_control(*client, *body, now, out);
    else if (datagram.stream == SimStream::Civ)
        on_civ(*client, *body, now, out);
    else
        on_audio(*body);
    return out;
}

void NetworkRadio::on_audio(const PacketBody& body) {
    if (const auto* oc = std::get_if<packet::OpenClose>(&body)) {
        event(oc->magic == packet::close_magic ? "network audio close" : "network audio open");
    } else if (const auto* audio = std::get_if<packet::AudioData>(&body)) {
        // The PTT state is taken at arrival, so the entry tells whether the radio was transmitting
        // when these samples came in.
        log_.push_back({NetworkLogEntry::Kind::TxAudio,
                        audio->samples,
                        {},
                        radio_.state().ptt,
                        audio->send_seq});
    }
}

// Every 20 ms frame due by now, in the client's RX codec and rate, each cut in packets of at
// most 1364 bytes with the audio send seq counting every packet.
void NetworkRadio::send_tone(Client& client, SimTime now, std::vector<SimDatagram>& out) {
    if (!client.audio || !client.next_tone_frame) return;
    const auto format = client.rx_format;
    // At a rate of 48000 a 20 ms frame has 960 samples. If they encode to 1920 bytes, the loop
    // below sends one packet of 1364 bytes and one of 556.
    const std::size_t frame_samples = format.rate * frame_ms / 1000;
    // A late call catches up: with the next frame due at 0 ms and the clock at 50 ms, the frames
    // for 0, 20 and 40 go out and the next is due at 60. Stepping from the due time instead of
    // from now keeps the rate from drifting.
    while (*client.next_tone_frame <= now) {
        std::vector<std::int16_t> samples(frame_samples);
        // The sample counter lives in the client, so the tone continues from one frame to the next
        // without a jump in phase.
        for (auto& s : samples)
            s = test_tone_sample(client.tone_samples++, options_.tone_hz, format.rate);
        const auto bytes = encode_samples(format.codec, samples);
        for (std::size_t at = 0; at < bytes.size(); at += audio_chunk_limit) {
            const auto end = std::min(bytes.size(), at + audio_chunk_limit);
            send_tracked(*client.audio, SimStream::Audio,
                         packet::AudioData{0x9781, client.audio->send_seq++,
                                           Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                                 bytes.begin() + static_cast<std::ptrdiff_t>(end))},
                         now, out);
        }
        *client.next_tone_frame += std::chrono::milliseconds{frame_ms};
    }
}

// A new client on the control port, or a granted client's CI-V or audio stream. The same
// endpoint asking again keeps its ID.
void NetworkRadio::on_discovery(const SimDatagram& datagram, const Packet& packet, SimTime now,
                                std::vector<SimDatagram>& out) {
    if (packet.header.sender == PeerId{}) return;
    Stream* stream = nullptr;
    if (datagram.stream == SimStream::Control) {
        const auto key = std::make_pair(datagram.peer.address, datagram.peer.port);
        auto found = clients_.find(key);
        if (found == clients_.end()) {
            Client client{.control =
                              Stream{datagram.peer, StreamChannel(fresh_id(), radio_timing())},
                          .last_heard = now};
            found = clients_.emplace(key, std::move(client)).first;
            event("network hello from " + std::to_string(datagram.peer.address[0]) + "." +
                  std::to_string(datagram.peer.address[1]) + "." +
                  std::to_string(datagram.peer.address[2]) + "." +
                  std::to_string(datagram.peer.address[3]) + ":" +
                  std::to_string(datagram.peer.port));
        }
        stream = &found->second.control;
    } else {
        Client* owner = client_for(datagram.stream, datagram.peer);
        if (!owner) {
            // A new stream comes from a port not seen before, so only the address can tie it to a
            // granted client.
            for (auto& [key, client] : clients_)
                if (client.granted && client.control.peer.address == datagram.peer.address) {
                    owner = &client;
                    break;
                }
        }
        if (!owner) return; // no stream for a client that was not granted one
        auto& slot = datagram.stream == SimStream::Civ ? owner->civ : owner->audio;
        // Another port replaces the stream as a whole: it gets a new ID and channel, and CI-V has
        // to be opened again.
        if (!slot || slot->peer != datagram.peer)
            slot.emplace(Stream{datagram.peer, StreamChannel(fresh_id(), radio_timing())});
        owner->last_heard = now;
        stream = &*slot;
    }
    // The sender's ID is taken over on every discovery, so a client that restarts on the same port
    // with a new ID passes the check in receive() from then on.
    stream->channel.set_peer_id(packet.header.sender);
    send_untracked(*stream, datagram.stream, packet::IAmHere{}, 0, out);
}

// Starting from the request sends back the fields not set here as they came, such as the kind and
// inner_seq. Callers that need another GUID, kind or direction overwrite it afterwards.
AuthFields NetworkRadio::reply_auth(const AuthFields& request, const Client& client) const {
    AuthFields reply = request;
    reply.direction = AuthDirection::Reply;
    reply.token = client.token;
    reply.guid = {};
    reply.error = 0;
    return reply;
}

void NetworkRadio::on_control(Client& client, const PacketBody& body, SimTime now,
                              std::vector<SimDatagram>& out) {
    const auto model = radio_.options().model;
    if (const auto* login = std::get_if<packet::Login>(&body)) {
        const bool accepted = decode_credential(login->user) == options_.user &&
                              decode_credential(login->password) == options_.password;
        client.computer_name = login->computer_name;
        packet::LoginReply reply{login->auth, "FTTH"};
        // The login reply is built without reply_auth(), because a new token exists only after
        // acceptance. A refusal returns the token field as the client sent it, together with the
        // error.
        reply.auth.direction = AuthDirection::Reply;
        reply.auth.guid = {};
        if (accepted) {
            std::uniform_int_distribution<int> byte(0, 255);
            for (auto& b : client.token)
                b = static_cast<std::uint8_t>(byte(random_));
            reply.auth.token = client.token;
            client.logged_in = true;
        } else {
            reply.auth.error = bad_credentials_error;
        }
        event("network login " + decode_credential(login->user) +
              (accepted ? " accepted" : " refused"));
        send_tracked(client.control, SimStream::Control, reply, now, out);
        return;
    }
    // Everything past this point needs a login; without one the request is dropped with no answer.
    if (!client.logged_in) return;
    if (const auto* token = std::get_if<packet::TokenPacket>(&body)) {
        if (token->auth.direction != AuthDirection::Request) return;
        const auto kind = token->auth.kind;
        // An acknowledged token is answered by two packets in this order: the capabilities, which
        // carry the GUID, then the connection info, which tells whether somebody else holds the
        // radio.
        if (kind == AuthKind::TokenAck) {
            packet::RadioRecord record;
            const auto& row = capability_row(model.short_name);
            record.guid = guid_;
            record.name = std::string(model.short_name);
            record.audio_name = "ICOM_VAUDIO";
            record.conntype = row.conntype;
            record.civ_address = model.civ_address;
            record.rx_mask = record.tx_mask = row.sample_mask;
            record.enable = {1, 1, 1};
            record.baud = 19200;
            record.capf = {0x01, 0x50};
            record.capg = row.capg;
            send_tracked(client.control, SimStream::Control,
                         packet::Capabilities{reply_auth(token->auth, client), {record}}, now, out);
            packet::RadioConnInfo info;
            info.auth = reply_auth(token->auth, client);
            info.auth.direction = AuthDirection::RadioInfo;
            info.auth.kind = AuthKind::Login;
            info.auth.inner_seq = 0;
            info.auth.guid = guid_;
            info.radio_name = std::string(model.short_name);
            if (options_.busy_holder) {
                info.busy = true;
                info.holder_name = *options_.busy_holder;
                info.holder_address = other_client_address;
            }
            send_tracked(client.control, SimStream::Control, info, now, out);
            event("network token ack");
        } else {
            // The reply goes out before a removal is carried out. A removal keeps the client and
            // its control channel but ends the login, the grant and both streams, so the client
            // can log in again without a new discovery.
            send_tracked(client.control, SimStream::Control,
                         packet::TokenPacket{reply_auth(token->auth, client)}, now, out);
            if (kind == AuthKind::TokenRenew) event("network token renew");
            if (kind == AuthKind::TokenRemove) {
                event("network token remove");
                client.logged_in = false;
                client.granted = false;
                client.civ.reset();
                client.audio.reset();
                client.next_tone_frame.reset();
            }
        }
        return;
    }
    if (const auto* request = std::get_if<packet::ClientConnInfo>(&body)) {
        packet::Status status{reply_auth(request->auth, client), false, 0, 0};
        status.auth.guid = request->auth.guid;
        const bool guid_echoed = request->auth.guid == guid_;
        const auto rx_codec = codec_from_byte(request->rx_codec);
        const auto tx_codec = codec_from_byte(request->tx_codec);
        // A format changes only when both its codec and its rate are known; otherwise the earlier
        // one stays, and send_tone() keeps working with a valid pair.
        if (rx_codec && is_audio_rate(request->rx_rate))
            client.rx_format = {*rx_codec, request->rx_rate};
        if (tx_codec && is_audio_rate(request->tx_rate))
            client.tx_format = {*tx_codec, request->tx_rate};
        event("network conninfo audio rx " + std::to_string(request->rx_codec) + " " +
              std::to_string(request->rx_rate) + " tx " + std::to_string(request->tx_codec) + " " +
              std::to_string(request->tx_rate) + " buffer " +
              std::to_string(request->tx_buffer_ms));
        // A refusal is decided before the GUID is looked at, so a busy radio or a stereo transmit
        // codec gets the error even with the right GUID. Without the right GUID the status has no
        // error, but both of its ports are 0.
        if (options_.busy_holder || is_stereo(request->tx_codec)) {
            status.auth.error = session_refused_error;
            event("network conninfo refused");
        } else if (guid_echoed) {
            status.civ_port = options_.civ_port;
            status.audio_port = options_.audio_port;
            client.granted = true;
            event("network conninfo granted");
        } else {
            event("network conninfo without the radio's GUID");
        }
        send_tracked(client.control, SimStream::Control, status, now, out);
        if (!client.granted) return;
        packet::RadioConnInfo info;
        info.auth = reply_auth(request->auth, client);
        info.auth.direction = AuthDirection::RadioInfo;
        info.auth.kind = AuthKind::Login;
        info.auth.inner_seq = 0;
        info.auth.guid = guid_;
        info.radio_name = std::string(model.short_name);
        // After a grant the radio reports itself busy, with this client's own name and address as
        // the holder.
        info.busy = true;
        info.holder_name = client.computer_name;
        info.holder_address = client.control.peer.address;
        send_tracked(client.control, SimStream::Control, info, now, out);
    }
}

void NetworkRadio::on_civ(Client& client, const PacketBody& body, SimTime now,
                          std::vector<SimDatagram>& out) {
    Stream& civ = *client.civ;
    if (const auto* oc = std::get_if<packet::OpenClose>(&body)) {
        // Any magic other than the closing one opens the stream. The flag also decides whether
        // send_unsolicited() includes this client.
        civ.open = oc->magic != packet::close_magic;
        event(civ.open ? "network civ open" : "network civ close");
        return;
    }
    const auto* data = std::get_if<packet::CivData>(&body);
    if (!data || !civ.open) return;
    SimExchange exchange = radio_.receive(data->civ, now);
    // The frames the radio took in are sent back to the client ahead of its answers, each in a
    // packet of its own. Both loops draw on one send_seq, so the numbering follows the order of
    // sending.
    for (const auto& frame : exchange.received) {
        log_.push_back({NetworkLogEntry::Kind::Received, frame, {}});
        send_tracked(civ, SimStream::Civ, packet::CivData{civ.send_seq++, frame}, now, out);
    }
    for (auto& frame : exchange.sent) {
        log_.push_back({NetworkLogEntry::Kind::Sent, frame, {}});
        send_tracked(civ, SimStream::Civ, packet::CivData{civ.send_seq++, std::move(frame)}, now,
                     out);
    }
}

std::vector<SimDatagram> NetworkRadio::send_unsolicited(const std::vector<Bytes>& frames,
                                                        SimTime now) {
    std::vector<SimDatagram> out;
    // Each open stream has its own numbering and gets its own copy of a frame. The log gets one
    // entry per client: 2 frames to 3 clients make 6 entries.
    for (auto& [key, client] : clients_) {
        if (!client.civ || !client.civ->open) continue;
        for (const auto& frame : frames) {
            log_.push_back({NetworkLogEntry::Kind::Sent, frame, {}});
            send_tracked(*client.civ, SimStream::Civ,
                         packet::CivData{client.civ->send_seq++, frame}, now, out);
        }
    }
    return out;
}

void NetworkRadio::send_tracked(Stream& stream, SimStream kind, PacketBody body, SimTime now,
                                std::vector<SimDatagram>& out) {
    std::vector<Bytes> outbox;
    stream.channel.send_tracked(std::move(body), now, outbox);
    drain(stream, kind, outbox, out);
}

void NetworkRadio::send_untracked(Stream& stream, SimStream kind, PacketBody body,
                                  std::uint16_t seq, std::vector<SimDatagram>& out) {
    std::vector<Bytes> outbox;
    stream.channel.send_untracked(std::move(body), seq, outbox);
    drain(stream, kind, outbox, out);
}

void NetworkRadio::drain(Stream& stream, SimStream kind, std::vector<Bytes>& outbox,
                         std::vector<SimDatagram>& out) {
    for (auto& bytes : outbox)
        out.push_back({kind, stream.peer, std::move(bytes)});
    // Emptying the outbox lets tick() use one vector for all three streams; without it, moved-out
    // leftovers would be sent again to the next peer.
    outbox.clear();
}

void NetworkRadio::drop_client(const UdpEndpoint& control_peer, const std::string& why) {
    // Erasing the client ends its CI-V and audio streams as well, as they are part of it.
    clients_.erase({control_peer.address, control_peer.port});
    event(why);
}

std::vector<SimDatagram> NetworkRadio::tick(SimTime now) {
    std::vector<SimDatagram> out;
    std::vector<UdpEndpoint> silent;
    for (auto& [key, client] : clients_) {
        if (now - client.last_heard >= options_.client_silence_limit) {
            // Silent clients are only noted here and erased after the loop, because erasing the
            // current element would invalidate the iterator in use. They get no more pings or tone
            // in this round.
            silent.push_back(client.control.peer);
            continue;
        }
        std::vector<Bytes> outbox;
        client.control.channel.tick(now, outbox);
        drain(client.control, SimStream::Control, outbox, out);
        if (client.civ) {
            client.civ->channel.tick(now, outbox);
            drain(*client.civ, SimStream::Civ, outbox, out);
        }
        if (client.audio) {
            send_tone(client, now, out);
            client.audio->channel.tick(now, outbox);
            drain(*client.audio, SimStream::Audio, outbox, out);
        }
    }
    for (const auto& peer : silent)
        drop_client(peer, "network client silent, session dropped");
    return out;
}

SimTime NetworkRadio::next_deadline() const {
    // With no clients this stays at the maximum, and the caller's own limit decides how long to
    // wait.
    SimTime next = SimTime::max();
    for (const auto& [key, client] : clients_) {
        // Each timer that tick() acts on must be counted here, or the wait could run past it. The
        // silence limit is included so that a client gone quiet is dropped on time.
        next = std::min({next, client.control.channel.next_deadline(),
                         client.last_heard + options_.client_silence_limit});
        if (client.civ) next = std::min(next, client.civ->channel.next_deadline());
        if (client.audio) next = std::min(next, client.audio->channel.next_deadline());
        if (client.audio && client.next_tone_frame) next = std::min(next, *client.next_tone_frame);
    }
    return next;
}

void NetworkRadio::kill_sessions() {
    // Nothing is sent to the clients, so to them the radio just stops answering. Their later
    // packets match no client and are ignored until a new discovery.
    clients_.clear();
    event("network sessions killed");
}

} // namespace kovarel
