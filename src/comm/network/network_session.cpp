/*
 * Drives one connection to the radio over UDP as a state machine: start() opens the sockets and
 * sends the first discovery, then pass() repeats until the phase is Ended. Each pass reads what
 * arrived, runs the timers, queues written and captured frames, flushes the outboxes and sleeps
 * until next_instant(). The control stream logs in and requests the other two; CI-V data goes to
 * the pipe and audio to the audio record. Phases are compared with < and >=, so their declaration
 * order must follow the session's life.
 */
#include "comm/network/network_session.h"

#include <algorithm>
#include <thread>

#include "comm/network/packet_codec.h"

namespace kovarel::net {
namespace {

// A stream's ID: two letters, then its local port, so each stream's differs and none is 0.
PeerId stream_id(std::uint16_t local_port) {
    // The port's high byte comes first: local port 50001, which is 0xC351, gives the ID 4B 56 C3
    // 51.
    return {0x4B, 0x56, static_cast<std::uint8_t>(local_port >> 8),
            static_cast<std::uint8_t>(local_port)};
}

std::string dotted(const std::array<std::uint8_t, 4>& a) {
    return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." +
           std::to_string(a[3]);
}

// Both codes end the login as BadCredentials, and run_network_link then drops the kept password. A
// code added here would have that effect too.
bool is_refusal(std::uint32_t error) {
    return error == bad_credentials_error || error == session_refused_error;
}

} // namespace

// The generator is seeded from the member, not from the parameter already moved from, so config_
// has to be declared ahead of random_.
NetworkSession::NetworkSession(NetworkSessionConfig config, SessionNetwork& network,
                               LinkClock& clock, std::shared_ptr<CivPipe> pipe)
    : config_(std::move(config)), network_(network), clock_(clock), pipe_(std::move(pipe)),
      random_(config_.random_seed) {}

// Covers a session destroyed before its loop ended. After a normal end finish() runs a second time
// here, so whatever it does must bear repeating.
NetworkSession::~NetworkSession() {
    finish();
}

// On failure the pipe already holds the reason and its end when this returns false, so the caller
// has nothing left to report. On success one discovery packet has been sent and pass() can be
// called.
bool NetworkSession::start() {
    const auto now = clock_.now();
    const auto address = network_.resolve(config_.host);
    if (!address) {
        fail(SessionFailureKind::Unreachable, unreachable_text(config_.host, config_.control_port),
             now);
        finish();
        return false;
    }
    radio_address_ = *address;
    const UdpEndpoint any{any_address, 0};
    auto control = network_.open(any);
    auto civ = network_.open(any);
    auto audio = network_.open(any);
    auto waker = network_.open({loopback_address, 0});
    // All four sockets are checked while still in locals, so a failed open leaves no stream half
    // built. fail() runs here before any channel exists, which works because begin_close() returns
    // early while the phase is Discovering.
    for (auto* opened : {&control, &civ, &audio, &waker}) {
        if (!opened->socket) {
            fail(SessionFailureKind::SocketError,
                 "Impossible d'ouvrir un port UDP : " + opened->error, now);
            finish();
            return false;
        }
    }
    // Only the control stream knows its radio port from the start. The CI-V and audio ports stay 0
    // until the radio's status names them, and until then receive_on() drops what arrives there.
    // The channel comes after the socket because its ID is made from the local port.
    control_.socket = std::move(control.socket);
    control_.radio = {radio_address_, config_.control_port};
    control_.channel.emplace(stream_id(control_.socket->local_port()));
    civ_.socket = std::move(civ.socket);
    civ_.channel.emplace(stream_id(civ_.socket->local_port()));
    audio_.socket = std::move(audio.socket);
    audio_.channel.emplace(stream_id(audio_.socket->local_port()));
    // Shared with the ring functions, which hold their own references to the socket and the flag
    // and touch nothing of the session itself. A writer caught in the middle of a ring while the
    // session ends still has both.
    waker_ = std::shared_ptr<UdpSocket>(std::move(waker.socket));
    // One datagram until the session has looked again: a burst of frames written between two
    // passes rings once, not once a frame.
    auto ring = [waker = waker_, rung = rung_] {
        if (rung->exchange(true, std::memory_order_acq_rel)) return;
        // The waker sends to its own port, so the byte lands in the last socket that wait()
        // watches. Its value is not looked at.
        const std::uint8_t ring = 0;
        waker->send_to(std::span(&ring, 1), {loopback_address, waker->local_port()});
    };
    pipe_->set_ring(ring);
    if (config_.audio) config_.audio->set_ring(ring);
    std::uniform_int_distribution<int> byte(0, 255);
    // The low bit of the second byte is forced on, so the pair can never be 0, 0: a draw of 0 and
    // 4 gives 0 and 5.
    token_request_ = {static_cast<std::uint8_t>(byte(random_)),
                      static_cast<std::uint8_t>(byte(random_) | 1)};
    step_started_ = now;
    discover(control_, now);
    flush(control_);
    return true;
}

std::uint16_t NetworkSession::civ_local_port() const {
    return civ_.socket ? civ_.socket->local_port() : 0;
}
std::uint16_t NetworkSession::audio_local_port() const {
    return audio_.socket ? audio_.socket->local_port() : 0;
}
std::uint16_t NetworkSession::control_local_port() const {
    return control_.socket ? control_.socket->local_port() : 0;
}

// Before start() has built the channels, their parts of the result keep their default values.
SessionCounters NetworkSession::counters() const {
    SessionCounters c;
    if (control_.channel) c.control = control_.channel->counters();
    if (civ_.channel) c.civ = civ_.channel->counters();
    if (audio_.channel) {
        c.audio = audio_.channel->counters();
        c.audio_open = audio_.channel->live();
    }
    c.token_renewals = token_renewals_;
    c.foreign_dropped = foreign_dropped_;
    c.malformed_dropped = malformed_dropped_;
    return c;
}

// One turn of the loop; false means the session is over and finish() has run. Each step may end
// the session, so the phase is tested again before the next. The order matters: packets read may
// advance the phase to Ready, and frames written meanwhile then leave in the same pass.
bool NetworkSession::pass() {
    if (phase_ == SessionPhase::Ended) return false;
    const auto now = clock_.now();
    if (pipe_->stop_requested() && phase_ < SessionPhase::Closing) begin_close(now);
    if (phase_ != SessionPhase::Ended) receive_all(now);
    if (phase_ != SessionPhase::Ended) timers(now);
    if (phase_ != SessionPhase::Ended) send_written_frames(now);
    if (phase_ != SessionPhase::Ended) send_audio_frames(now);
    if (phase_ != SessionPhase::Ended) {
        for (auto* stream : {&control_, &civ_, &audio_})
            if (stream->channel && stream->channel->peer_id())
                stream->channel->tick(now, stream->outbox);
    }
    // Flushed even when the phase is already Ended, since the last goodbyes are queued in the
    // outboxes and finish() sends nothing.
    flush(civ_);
    flush(audio_);
    flush(control_);
    if (phase_ == SessionPhase::Ended) {
        finish();
        return false;
    }
    // The positions are the bit numbers receive_all() tests in ready_: 0 control, 1 CI-V, 2 audio,
    // 3 waker. Changing this order means changing the tests there.
    std::array<UdpSocket*, 4> sockets{control_.socket.get(), civ_.socket.get(), audio_.socket.get(),
                                      waker_.get()};
    ready_ = network_.wait(sockets, next_instant(now));
    return true;
}

void NetworkSession::run() {
    if (!start()) return;
    while (pass()) {
    }
}

// Only the sockets the last wait found something on are read: each read of an empty one is a
// call for nothing, several on every wake. What arrived since is found by the next wait.
void NetworkSession::receive_all(LinkTime now) {
    // Bit n stands for socket n of the last wait: a value of 5 (binary 101) means control and
    // audio have something to read, CI-V and the waker nothing.
    const auto ready = [this](std::size_t socket) { return (ready_ >> socket & 1) != 0; };
    if (ready(0)) receive_on(control_, StreamKind::Control, now);
    if (phase_ != SessionPhase::Ended && ready(1)) receive_on(civ_, StreamKind::Civ, now);
    if (phase_ != SessionPhase::Ended && ready(2)) receive_on(audio_, StreamKind::Audio, now);
    // Cleared before the frames written are taken, so one written after rings again. The
    // waker's datagrams only end a wait.
    rung_->store(false, std::memory_order_release);
    if (ready(3))
        while (waker_ && waker_->receive(buffer_)) {
        }
}

// Reads until the socket is empty or a packet ends the session. A datagram passes the address
// check, the decoding and the ID check, in that order, before it can change any state but the drop
// counters.
void NetworkSession::receive_on(Stream& stream, StreamKind kind, LinkTime now) {
    while (phase_ != SessionPhase::Ended) {
        const auto datagram = stream.socket->receive(buffer_);
        if (!datagram) return;
        if (datagram->from != stream.radio || stream.radio.port == 0) {
            ++foreign_dropped_;
            continue;
        }
        const std::span received(buffer_.data(), datagram->size);
        auto packet = decode_packet(received);
        // Tried on the audio stream alone, so bytes on the other two are never taken for sound.
        // When it succeeds, the audio body replaces the one decode_packet() found.
        if (packet && kind == StreamKind::Audio)
            if (auto audio = decode_audio_body(received)) packet->body = std::move(*audio);
        if (!packet) {
            ++malformed_dropped_;
            continue;
        }
        auto& channel = *stream.channel;
        // Until the radio's ID is known only its I-am-here is accepted, since that is the packet
        // the ID is learned from. Afterwards the sender must match it exactly, so packets left
        // over from another session with a different ID are dropped.
        const bool ids_match =
            packet->header.receiver == channel.own_id() &&
            (channel.peer_id() ? packet->header.sender == *channel.peer_id()
                               : std::holds_alternative<packet::IAmHere>(packet->body));
        if (!ids_match) {
            ++foreign_dropped_;
            continue;
        }
        // Set after the checks, so foreign and malformed datagrams do not put off the silence
        // limit. The instant is shared: a packet on one stream counts as life for the whole
        // session.
        last_heard_ = now;
        if (pipe_) pipe_->note_heard();
        const auto& body = packet->body;
        if (std::holds_alternative<packet::IAmHere>(body) ||
            std::holds_alternative<packet::Ready>(body) ||
            std::holds_alternative<packet::Disconnect>(body)) {
            on_handshake(stream, *packet, kind, now);
            continue;
        }
        // An empty result means the channel has nothing to hand on for this packet. The outbox is
        // passed along so that whatever the channel wants to send goes out with this pass's flush.
        if (const auto delivered = channel.receive(*packet, now, stream.outbox)) {
            if (kind == StreamKind::Control) {
                on_control(*delivered, now);
            } else if (kind == StreamKind::Civ) {
                on_civ(*delivered);
            } else if (const auto* audio = std::get_if<packet::AudioData>(&*delivered)) {
                if (config_.audio) config_.audio->received(audio->send_seq, audio->samples, now);
            }
        }
    }
}

// Moves the streams through discovery and readiness. A Disconnect on any of them, audio included,
// fails the session as Lost; apart from that, audio has its own handshake and does not move the
// phase.
void NetworkSession::on_handshake(Stream& stream, const Packet& packet, StreamKind kind,
                                  LinkTime now) {
    auto& channel = *stream.channel;
    if (std::holds_alternative<packet::Disconnect>(packet.body)) {
        fail(SessionFailureKind::Lost, network_lost_text, now);
        return;
    }
    if (kind == StreamKind::Audio) {
        on_audio_handshake(packet, now);
        return;
    }
    const bool control = kind == StreamKind::Control;
    if (std::holds_alternative<packet::IAmHere>(packet.body)) {
        // A late or repeated answer to discovery is ignored once the stream is past that step. For
        // CI-V a repeat before the stream is live is answered again and restarts the ready wait,
        // because the phase is still OpeningCiv.
        if (channel.live() || (control && phase_ != SessionPhase::Discovering) ||
            (!control && phase_ != SessionPhase::OpeningCiv))
            return;
        channel.set_peer_id(packet.header.sender);
        channel.send_untracked(packet::Ready{}, 1, stream.outbox);
        if (control) {
            phase_ = SessionPhase::GettingReady;
            step_started_ = now;
        } else {
            civ_step_started_ = now;
            civ_ready_seen_ = true;
        }
        return;
    }
    // The radio's I-am-ready.
    if (control && phase_ == SessionPhase::GettingReady) {
        channel.go_live(now);
        send_login(now);
    } else if (!control && phase_ == SessionPhase::OpeningCiv && channel.peer_id() &&
               !channel.live()) {
        channel.go_live(now);
        // The open request has to follow go_live(), and the pipe is told last, when the stream can
        // already carry the worker's frames. timers() reaches this same path when the radio's
        // I-am-ready does not come.
        channel.send_tracked(packet::OpenClose{civ_send_seq_++, packet::open_magic}, now,
                             stream.outbox);
        phase_ = SessionPhase::Ready;
        pipe_->set_ready({radio_name_, civ_address_, dotted(radio_address_)});
    }
}

// Each call uses up one inner sequence number, so it is called once for each packet actually sent.
// The token is read at the time of the call and must be stored beforehand.
AuthFields NetworkSession::auth(AuthKind kind) {
    AuthFields fields;
    fields.direction = AuthDirection::Request;
    fields.kind = kind;
    fields.inner_seq = inner_seq_++;
    fields.token_request = token_request_;
    fields.token = token_;
    return fields;
}

void NetworkSession::send_login(LinkTime now) {
    packet::Login login{auth(AuthKind::Login), encode_credential(config_.user),
                        encode_credential(config_.password.reveal()), config_.computer_name};
    // The tracked packet carries the credentials, so its sequence number is remembered for
    // on_login_reply(), which has the channel forget it as soon as the radio has answered.
    login_seq_ = control_.channel->send_tracked(login, now, control_.outbox);
    std::fill(login.password.begin(), login.password.end(), 0);
    phase_ = SessionPhase::LoggingIn;
    step_started_ = now;
}

void NetworkSession::send_token(AuthKind kind, LinkTime now) {
    control_.channel->send_tracked(packet::TokenPacket{auth(kind)}, now, control_.outbox);
}

void NetworkSession::on_control(const PacketBody& body, LinkTime now) {
    if (const auto* reply = std::get_if<packet::LoginReply>(&body))
        on_login_reply(*reply, now);
    else if (const auto* token = std::get_if<packet::TokenPacket>(&body))
        on_token(*token, now);
    else if (const auto* status = std::get_if<packet::Status>(&body))
        on_status(*status, now);
    else if (const auto* info = std::get_if<packet::RadioConnInfo>(&body))
        on_radio_conninfo(*info, now);
    else if (const auto* caps = std::get_if<packet::Capabilities>(&body)) {
        const auto& radio = caps->radios.front();
        capabilities_guid_ = radio.guid;
        radio_name_ = radio.name;
        civ_address_ = radio.civ_address;
        capabilities_seen_ = true;
        // The stream request needs both the capabilities and the radio's conninfo, which may come
        // in either order. Whichever arrives second while AwaitingRadio sends it, from here or
        // from on_radio_conninfo().
        if (conninfo_guid_ && phase_ == SessionPhase::AwaitingRadio) send_conninfo(now);
    }
}

void NetworkSession::on_login_reply(const packet::LoginReply& reply, LinkTime now) {
    if (phase_ != SessionPhase::LoggingIn) return;
    // The login carried the credentials: it is not kept for a retransmission any longer.
    control_.channel->forget_sent(login_seq_);
    if (is_refusal(reply.auth.error)) {
        fail(SessionFailureKind::BadCredentials, bad_credentials_text, now);
        return;
    }
    // Stored before the acknowledgement is built, because auth() copies token_ into it. The
    // renewal clock starts here as well, since the token is held from now on.
    token_ = reply.auth.token;
    send_token(AuthKind::TokenAck, now);
    phase_ = SessionPhase::AwaitingRadio;
    step_started_ = now;
    last_renewal_ = now;
}

// Another client's name in a busy conninfo: the radio is theirs, and no conninfo is sent. Our
// own name there is our previous session, which a new conninfo takes over.
void NetworkSession::on_radio_conninfo(const packet::RadioConnInfo& info, LinkTime now) {
    // Kept whatever the phase, so that capabilities arriving later can find it and send the
    // request.
    conninfo_guid_ = info.auth.guid;
    if (phase_ != SessionPhase::AwaitingRadio) return;
    // Busy is not one of the kinds that end at once: fail() goes through begin_close(), which
    // gives back the token obtained at login.
    if (info.busy && info.holder_name != config_.computer_name) {
        fail(SessionFailureKind::Busy, busy_text(info.holder_name, dotted(info.holder_address)),
             now);
        return;
    }
    if (capabilities_seen_) send_conninfo(now);
}

void NetworkSession::send_conninfo(LinkTime now) {
    // Sent at most once in a session, so repeated capabilities or conninfo packets do not ask for
    // the streams again.
    if (conninfo_sent_) return;
    packet::ClientConnInfo request;
    request.auth = auth(AuthKind::ConnInfo);
    request.auth.guid = capabilities_guid_ ? *capabilities_guid_ : *conninfo_guid_;
    request.radio_name = radio_name_;
    request.user = encode_credential(config_.user);
    // The radio is told which local ports to use, which is why both sockets are opened in start(),
    // long before their streams are.
    request.civ_port = civ_.socket->local_port();
    request.audio_port = audio_.socket->local_port();
    const AudioFormat rx = config_.audio ? config_.audio->rx_format() : AudioFormat{};
    const AudioFormat tx = config_.audio ? config_.audio->tx_format() : AudioFormat{};
    request.rx_codec = static_cast<std::uint8_t>(rx.codec);
    request.rx_rate = rx.rate;
    request.tx_codec = static_cast<std::uint8_t>(tx.codec);
    request.tx_rate = tx.rate;
    request.tx_buffer_ms = std::min(tx_buffer_ms, tx_buffer_ceiling_ms);
    control_.channel->send_tracked(request, now, control_.outbox);
    conninfo_sent_ = true;
    phase_ = SessionPhase::RequestingStreams;
    step_started_ = now;
}

void NetworkSession::on_status(const packet::Status& status, LinkTime now) {
    // Once the streams have been granted, a disconnected status means they are lost. Before that,
    // while the request is pending, the same flag counts as a refusal and is reported as a held
    // session with a retry delay.
    if (status.disconnected && phase_ >= SessionPhase::OpeningCiv) {
        fail(SessionFailureKind::Lost, network_lost_text, now);
        return;
    }
    if (phase_ != SessionPhase::RequestingStreams) return;
    if (status.auth.error != 0 || status.civ_port == 0 || status.disconnected) {
        fail(SessionFailureKind::SessionHeld, session_held_text(held_session_retry), now);
        return;
    }
    open_civ_stream(status.civ_port, now);
    // An audio port of 0 is not a failure: the CI-V stream opens alone, and audio_timers() does
    // nothing as long as the port stays 0.
    if (status.audio_port != 0) open_audio_stream(status.audio_port, now);
}

void NetworkSession::on_token(const packet::TokenPacket& token, LinkTime) {
    if (token.auth.direction != AuthDirection::Reply) return;
    // Only the answer to the removal matters to the state machine, as it lets Closing end before
    // the linger is over.
    if (token.auth.kind == AuthKind::TokenRemove) remove_answered_ = true;
}

void NetworkSession::on_civ(const PacketBody& body) {
    if (const auto* data = std::get_if<packet::CivData>(&body)) pipe_->deliver(data->civ);
}

void NetworkSession::open_civ_stream(std::uint16_t radio_port, LinkTime now) {
    civ_.radio = {radio_address_, radio_port};
    phase_ = SessionPhase::OpeningCiv;
    civ_step_started_ = now;
    // The count is shared with the control stream's discovery, which has already used some tries.
    // Without the reset CI-V would start with fewer, or none. Audio has a count of its own because
    // it is discovered at the same time.
    discovery_sent_ = 0;
    discover(civ_, now);
}

// The audio stream opens beside the CI-V stream and on its own: audio that never comes leaves the
// console deaf, not without its radio.
void NetworkSession::open_audio_stream(std::uint16_t radio_port, LinkTime now) {
    audio_.radio = {radio_address_, radio_port};
    audio_step_started_ = now;
    audio_discovery_sent_ = 1;
    last_audio_discovery_ = now;
    audio_.channel->send_untracked(packet::AreYouThere{}, 0, audio_.outbox);
}

void NetworkSession::on_audio_handshake(const Packet& packet, LinkTime now) {
    auto& channel = *audio_.channel;
    if (std::holds_alternative<packet::IAmHere>(packet.body)) {
        // Unlike CI-V, a repeated I-am-here is ignored as soon as the peer is known, so repeats
        // cannot push back the ready wait.
        if (channel.live() || channel.peer_id()) return;
        channel.set_peer_id(packet.header.sender);
        channel.send_untracked(packet::Ready{}, 1, audio_.outbox);
        audio_step_started_ = now;
        return;
    }
    if (channel.peer_id() && !channel.live()) channel.go_live(now);
}

void NetworkSession::audio_timers(LinkTime now) {
    // When the tries run out without an answer, this just stops sending; the session goes on
    // without sound.
    if (audio_.radio.port == 0 || audio_.channel->live() || phase_ >= SessionPhase::Closing) return;
    auto& channel = *audio_.channel;
    if (!channel.peer_id()) {
        if (now - last_audio_discovery_ >= discovery_interval &&
            audio_discovery_sent_ < discovery_tries) {
            channel.send_untracked(packet::AreYouThere{}, 0, audio_.outbox);
            ++audio_discovery_sent_;
            last_audio_discovery_ = now;
        }
    } else if (now - audio_step_started_ >= ready_wait) {
        channel.go_live(now); // some radios never send their I-am-ready
    }
}

// Captured frames go out only once the stream is open and only while keyed (the audio record
// gives none otherwise), each cut at the largest payload a packet may carry.
void NetworkSession::send_audio_frames(LinkTime now) {
    if (!config_.audio) return;
    // Called before the frames are taken, so the parts of a sound due by now are already in the
    // queue.
    config_.audio->advance_tx_sound(now);
    // Taken even when they cannot be sent yet. Otherwise frames captured during the handshake
    // would wait in the queue and go out late when the stream opens.
    auto frames = config_.audio->take_tx_frames();
    if (phase_ != SessionPhase::Ready || !audio_.channel->live()) return;
    for (const auto& frame : frames) {
        // A frame 10 bytes longer than the limit leaves as two packets, one of exactly the limit
        // and one of 10 bytes, each with its own send sequence number. An empty frame sends
        // nothing.
        for (std::size_t at = 0; at < frame.size(); at += audio_chunk_limit) {
            const auto end = std::min(frame.size(), at + audio_chunk_limit);
            packet::AudioData chunk{packet::tx_audio_ident, audio_send_seq_++,
                                    Bytes(frame.begin() + static_cast<std::ptrdiff_t>(at),
                                          frame.begin() + static_cast<std::ptrdiff_t>(end))};
            audio_.channel->send_tracked(std::move(chunk), now, audio_.outbox);
        }
    }
}

void NetworkSession::discover(Stream& stream, LinkTime now) {
    stream.channel->send_untracked(packet::AreYouThere{}, 0, stream.outbox);
    ++discovery_sent_;
    last_discovery_ = now;
}

void NetworkSession::timers(LinkTime now) {
    audio_timers(now);
    const bool discovering_civ = phase_ == SessionPhase::OpeningCiv && !civ_.channel->peer_id();
    if (phase_ == SessionPhase::Discovering || discovering_civ) {
        // The last try also gets a full interval to be answered. With 3 tries, packets would leave
        // at 0, 1 and 2 intervals and the failure would come at 3.
        if (now - last_discovery_ >= discovery_interval) {
            if (discovery_sent_ >= discovery_tries) {
                // The control stream has answered by now, so silence on the CI-V port is reported
                // as a held session, not as an unreachable radio.
                if (discovering_civ)
                    fail(SessionFailureKind::SessionHeld, session_held_text(held_session_retry),
                         now);
                else
                    fail(SessionFailureKind::Unreachable,
                         unreachable_text(config_.host, config_.control_port), now);
                return;
            }
            discover(phase_ == SessionPhase::Discovering ? control_ : civ_, now);
        }
    }
    if (phase_ == SessionPhase::GettingReady && now - step_started_ >= ready_wait) {
        control_.channel->go_live(now); // some radios never send their I-am-ready
        send_login(now);
    }
    if (phase_ == SessionPhase::OpeningCiv && civ_.channel->peer_id() && !civ_.channel->live() &&
        now - civ_step_started_ >= ready_wait) {
        // Stands in for the I-am-ready the radio did not send, so both cases open the stream
        // through the same code in on_handshake().
        Packet ready{{1, civ_.channel->peer_id().value(), civ_.channel->own_id()}, packet::Ready{}};
        on_handshake(civ_, ready, StreamKind::Civ, now);
    }
    const bool awaiting_reply = phase_ == SessionPhase::LoggingIn ||
                                phase_ == SessionPhase::AwaitingRadio ||
                                phase_ == SessionPhase::RequestingStreams;
    // The limit applies to each step, not to the whole login, because step_started_ is set again
    // at every one of these phases. No answer to the stream request is taken for a held session;
    // the earlier steps count as unreachable.
    if (awaiting_reply && now - step_started_ >= step_limit) {
        if (phase_ == SessionPhase::RequestingStreams)
            fail(SessionFailureKind::SessionHeld, session_held_text(held_session_retry), now);
        else
            fail(SessionFailureKind::Unreachable,
                 unreachable_text(config_.host, config_.control_port), now);
        return;
    }
    // Closing is left out because it has its own bound, the linger, and silence is no news then.
    if (phase_ > SessionPhase::Discovering && phase_ < SessionPhase::Closing && last_heard_ &&
        now - *last_heard_ >= network_silence_limit) {
        fail(SessionFailureKind::Lost, network_lost_text, now);
        return;
    }
    if (phase_ >= SessionPhase::AwaitingRadio && phase_ < SessionPhase::Closing &&
        now - last_renewal_ >= token_renewal_interval) {
        send_token(AuthKind::TokenRenew, now);
        last_renewal_ = now;
        ++token_renewals_;
    }
    // The Disconnect is queued here and sent by the flush of the same pass, before finish() runs.
    // Where no token was held, remove_answered_ is already true and there is no wait.
    if (phase_ == SessionPhase::Closing &&
        (remove_answered_ || now - closing_since_ >= release_linger)) {
        control_.channel->send_untracked(packet::Disconnect{}, 0, control_.outbox);
        phase_ = SessionPhase::Ended;
    }
}

void NetworkSession::send_written_frames(LinkTime now) {
    // Frames written before the stream is ready stay in the pipe and leave in order once it is.
    if (phase_ != SessionPhase::Ready) return;
    for (auto& frame : pipe_->take_written())
        civ_.channel->send_tracked(packet::CivData{civ_send_seq_++, std::move(frame)}, now,
                                   civ_.outbox);
}

// The clean end: the CI-V stream closed and left, the token removed, and the control stream
// left once the radio answered the removal or the linger for its retransmit requests is over.
void NetworkSession::begin_close(LinkTime now) {
    // No peer is known yet, so there is nobody to say goodbye to. The early return also keeps
    // start() from reaching channels it has not built.
    if (phase_ == SessionPhase::Discovering) {
        phase_ = SessionPhase::Ended;
        return;
    }
    if (civ_.channel->live()) {
        // Queued ahead of the Disconnect, so the radio is asked to close the CI-V stream before it
        // is told we have left.
        civ_.channel->send_tracked(packet::OpenClose{civ_send_seq_++, packet::close_magic}, now,
                                   civ_.outbox);
    }
    if (civ_.channel->peer_id()) civ_.channel->send_untracked(packet::Disconnect{}, 0, civ_.outbox);
    if (audio_.channel->peer_id())
        audio_.channel->send_untracked(packet::Disconnect{}, 0, audio_.outbox);
    // The token is stored just before the phase becomes AwaitingRadio, so the phase alone tells
    // whether there is one to remove.
    const bool token_held = phase_ >= SessionPhase::AwaitingRadio;
    if (token_held) send_token(AuthKind::TokenRemove, now);
    remove_answered_ = !token_held;
    phase_ = SessionPhase::Closing;
    closing_since_ = now;
}

void NetworkSession::fail(SessionFailureKind kind, std::string text, LinkTime now) {
    // Only the first failure is kept and reported: what goes wrong while closing because of it
    // does not replace the cause.
    if (!failure_) {
        SessionFailure failure{kind, std::move(text),
                               kind == SessionFailureKind::SessionHeld ? held_session_retry
                                                                       : std::chrono::seconds{0}};
        failure_ = failure;
        pipe_->set_failed(std::move(failure));
    }
    if (phase_ >= SessionPhase::Closing) return;
    // Busy, SessionHeld and SocketError take the clean close, since a radio that still answers may
    // hold our token. The other kinds have no answer worth waiting for and end in this pass.
    const bool gone = kind == SessionFailureKind::Lost || kind == SessionFailureKind::Unreachable ||
                      kind == SessionFailureKind::BadCredentials;
    if (!gone || phase_ == SessionPhase::Discovering) {
        begin_close(now);
        return;
    }
    // The radio is silent, gone or has refused us: say goodbye once, wait for nothing.
    if (civ_.channel && civ_.channel->peer_id())
        civ_.channel->send_untracked(packet::Disconnect{}, 0, civ_.outbox);
    if (audio_.channel && audio_.channel->peer_id())
        audio_.channel->send_untracked(packet::Disconnect{}, 0, audio_.outbox);
    if (control_.channel && control_.channel->peer_id())
        control_.channel->send_untracked(packet::Disconnect{}, 0, control_.outbox);
    phase_ = SessionPhase::Ended;
}

// The rings are removed before the pipe is marked ended, so later writes do not wake a socket
// nobody waits on. The password is replaced with an empty one, as no login can follow.
void NetworkSession::finish() {
    phase_ = SessionPhase::Ended;
    config_.password = SecretText();
    pipe_->set_ring(nullptr);
    if (config_.audio) config_.audio->set_ring(nullptr);
    pipe_->set_ended();
}

void NetworkSession::flush(Stream& stream) {
    if (!stream.socket) return;
    if (stream.radio.port != 0)
        for (const auto& bytes : stream.outbox)
            stream.socket->send_to(bytes, stream.radio);
    // Cleared even when the radio's port is unknown, so packets queued too early are dropped, not
    // sent later.
    stream.outbox.clear();
}

// The wait's deadline is the earliest of the timers that timers(), audio_timers() and the channels
// act on. A timer added there needs its line here, or it may fire up to 250 ms late.
LinkTime NetworkSession::next_instant(LinkTime now) const {
    LinkTime next = now + milliseconds{250};
    for (const auto* stream : {&control_, &civ_, &audio_})
        if (stream->channel && stream->channel->peer_id())
            next = std::min(next, stream->channel->next_deadline());
    if (config_.audio && config_.audio->tx_sound_active()) {
        // The sound's next frame, or the next keying's check while it waits unkeyed.
        const auto due = config_.audio->next_tx_sound_frame();
        // Without a due instant the sound is looked at again one frame length later, so it resumes
        // soon after the next keying.
        next = std::min(next, due ? *due : now + milliseconds{frame_ms});
    }
    if (audio_.radio.port != 0 && audio_.channel && !audio_.channel->live()) {
        // Once the tries are spent no deadline is set: an old one would lie in the past and make
        // each wait return at once.
        if (!audio_.channel->peer_id() && audio_discovery_sent_ < discovery_tries)
            next = std::min(next, last_audio_discovery_ + discovery_interval);
        if (audio_.channel->peer_id()) next = std::min(next, audio_step_started_ + ready_wait);
    }
    if (phase_ == SessionPhase::Discovering || phase_ == SessionPhase::OpeningCiv)
        next = std::min(next, last_discovery_ + discovery_interval);
    if (phase_ == SessionPhase::GettingReady) next = std::min(next, step_started_ + ready_wait);
    if (phase_ == SessionPhase::OpeningCiv) next = std::min(next, civ_step_started_ + ready_wait);
    if (phase_ >= SessionPhase::LoggingIn && phase_ <= SessionPhase::RequestingStreams)
        next = std::min(next, step_started_ + step_limit);
    if (last_heard_) next = std::min(next, *last_heard_ + network_silence_limit);
    if (phase_ >= SessionPhase::AwaitingRadio)
        next = std::min(next, last_renewal_ + token_renewal_interval);
    if (phase_ == SessionPhase::Closing) next = std::min(next, closing_since_ + release_linger);
    // An overdue deadline becomes now, so the wait is never asked to end in the past.
    return std::max(next, now);
}

void run_network_session(NetworkSessionConfig config, std::shared_ptr<CivPipe> pipe) {
    // A seed of 0 means none was chosen and a random one is drawn; any other value makes the token
    // request repeatable.
    if (config.random_seed == 0) config.random_seed = std::random_device{}();
    // Declared in this order because the network and the session use the clock and the session
    // uses the network: destruction runs backwards, so the session goes first.
    SteadyLinkClock clock;
    SystemSessionNetwork network(clock);
    NetworkSession session(std::move(config), network, clock, std::move(pipe));
    session.run();
}

std::shared_ptr<CivPipe> start_network_session(NetworkSessionConfig config) {
    auto pipe = std::make_shared<CivPipe>();
    try {
        // The thread shares ownership of the pipe, so it remains valid for the session even if the
        // caller drops its own copy.
        std::thread([config = std::move(config), pipe]() mutable {
            run_network_session(std::move(config), pipe);
        }).detach();
    } catch (const std::system_error& error) {
        // The pipe is returned in this case too, already failed and ended, so the caller has one
        // place to look for the outcome.
        pipe->set_failed({SessionFailureKind::SocketError,
                          std::string("Impossible de démarrer la liaison : ") + error.what(),
                          {}});
        pipe->set_ended();
    }
    return pipe;
}

} // namespace kovarel::net
