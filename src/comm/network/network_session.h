#pragma once
// The client's side of the radio's network protocol for one connection: the control stream
// (handshake, login, token, capabilities, conninfo, status, token renewal) and the CI-V stream
// (handshake, open, CI-V both ways) and the audio stream (handshake, received audio to the jitter
// buffer, TX audio while keyed), each kept alive and repaired by its StreamChannel. Stepped
// one pass at a time on an injected clock, like the link worker; its thread is started by
// start_network_session(). Packets count only from the radio's address, from the port of the
// stream they arrive on, and with the IDs of that stream.
#include <atomic>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "comm/link_clock.h"
#include "comm/network/civ_pipe.h"
#include "comm/network/network_audio.h"
#include "comm/network/session_failure.h"
#include "comm/network/session_network.h"
#include "comm/network/stream_channel.h"
#include "platform/credentials/secret_text.h"

namespace kovarel::net {

struct NetworkSessionConfig {
    std::string host;
    std::uint16_t control_port = 50001;
    std::string user;
    SecretText password;
    std::string computer_name = "kovarel";
    std::uint32_t random_seed = 0; // token request; the thread's starter draws one
    // The audio asked for and where it goes; without it the radio's audio is asked for in the
    // default format and dropped.
    std::shared_ptr<NetworkAudio> audio;
};

inline constexpr milliseconds discovery_interval{500};
inline constexpr int discovery_tries = 10;
inline constexpr milliseconds ready_wait{1000}; // then on without the radio's I-am-ready
inline constexpr milliseconds step_limit{5000}; // for each reply of the set-up
inline constexpr milliseconds network_silence_limit{2500};
inline constexpr milliseconds token_renewal_interval{60000};
inline constexpr milliseconds release_linger{500}; // after the token removal, for retransmits
inline constexpr std::chrono::seconds held_session_retry{30};

enum class SessionPhase {
    Discovering,       // are-you-there on the control port
    GettingReady,      // are-you-ready sent
    LoggingIn,         // login sent
    AwaitingRadio,     // token ack sent: capabilities and the radio's conninfo due
    RequestingStreams, // our conninfo sent: status due
    OpeningCiv,        // the CI-V stream's handshake
    Ready,             // CI-V flows
    Closing,           // the clean end under way
    Ended,
};

struct SessionCounters {
    ChannelCounters control;
    ChannelCounters civ;
    ChannelCounters audio;
    bool audio_open = false; // the audio stream's handshake is done
    std::uint64_t token_renewals = 0;
    std::uint64_t foreign_dropped = 0; // datagrams from another address, port or ID
    std::uint64_t malformed_dropped = 0;
};

class NetworkSession {
  public:
    NetworkSession(NetworkSessionConfig config, SessionNetwork& network, LinkClock& clock,
                   std::shared_ptr<CivPipe> pipe);
    ~NetworkSession();

    // Looks the host up and opens the sockets; false (with the failure set) when it cannot.
    bool start();
    // One pass: what arrived, what is due, one wait. False once the session has ended.
    bool pass();
    void run();

    SessionPhase phase() const { return phase_; }
    const std::optional<SessionFailure>& failure() const { return failure_; }
    SessionCounters counters() const;
    std::uint16_t civ_local_port() const;
    std::uint16_t audio_local_port() const;
    std::uint16_t control_local_port() const;

  private:
    struct Stream {
        std::unique_ptr<UdpSocket> socket;
        std::optional<StreamChannel> channel;
        UdpEndpoint radio;
        std::vector<Bytes> outbox;
    };
    void receive_all(LinkTime now);
    enum class StreamKind { Control, Civ, Audio };
    void receive_on(Stream& stream, StreamKind kind, LinkTime now);
    void on_handshake(Stream& stream, const Packet& packet, StreamKind kind, LinkTime now);
    void on_audio_handshake(const Packet& packet, LinkTime now);
    void on_control(const PacketBody& body, LinkTime now);
    void on_civ(const PacketBody& body);
    void on_login_reply(const packet::LoginReply& reply, LinkTime now);
    void on_radio_conninfo(const packet::RadioConnInfo& info, LinkTime now);
    void on_status(const packet::Status& status, LinkTime now);
    void on_token(const packet::TokenPacket& token, LinkTime now);
    void send_login(LinkTime now);
    void send_token(AuthKind kind, LinkTime now);
    void send_conninfo(LinkTime now);
    void open_civ_stream(std::uint16_t radio_port, LinkTime now);
    void open_audio_stream(std::uint16_t radio_port, LinkTime now);
    void audio_timers(LinkTime now);
    void send_audio_frames(LinkTime now);
    void discover(Stream& stream, LinkTime now);
    void timers(LinkTime now);
    void send_written_frames(LinkTime now);
    void begin_close(LinkTime now);
    void fail(SessionFailureKind kind, std::string text, LinkTime now);
    void finish();
    void flush(Stream& stream);
    LinkTime next_instant(LinkTime now) const;
    AuthFields auth(AuthKind kind);

    NetworkSessionConfig config_;
    SessionNetwork& network_;
    LinkClock& clock_;
    std::shared_ptr<CivPipe> pipe_;
    std::mt19937 random_;
    SessionPhase phase_ = SessionPhase::Discovering;
    std::optional<SessionFailure> failure_;

    std::array<std::uint8_t, 4> radio_address_{};
    Stream control_;
    Stream civ_;
    Stream audio_;
    std::shared_ptr<UdpSocket> waker_;
    // Set by the first ring since the session last looked at what was written.
    std::shared_ptr<std::atomic<bool>> rung_ = std::make_shared<std::atomic<bool>>(false);
    // Which of control, CI-V, audio and waker sockets the last wait found a datagram on.
    ReadySockets ready_ = all_sockets_ready;
    std::array<std::uint8_t, 2048> buffer_{};

    // Set-up.
    int discovery_sent_ = 0;
    LinkTime last_discovery_{};
    LinkTime step_started_{};
    LinkTime civ_step_started_{};
    bool civ_ready_seen_ = false;
    std::uint16_t login_seq_ = 0;
    std::uint16_t inner_seq_ = 0;
    TokenRequest token_request_{};
    Token token_{};
    std::optional<Guid> capabilities_guid_;
    std::optional<Guid> conninfo_guid_;
    std::string radio_name_;
    std::uint8_t civ_address_ = 0;
    bool capabilities_seen_ = false;
    bool conninfo_sent_ = false;
    std::uint16_t civ_send_seq_ = 0;
    std::uint16_t audio_send_seq_ = 0;
    int audio_discovery_sent_ = 0;
    LinkTime last_audio_discovery_{};
    LinkTime audio_step_started_{};

    // Steady state and the end.
    LinkTime last_renewal_{};
    std::optional<LinkTime> last_heard_;
    LinkTime closing_since_{};
    bool remove_answered_ = false;
    std::uint64_t token_renewals_ = 0;
    std::uint64_t foreign_dropped_ = 0;
    std::uint64_t malformed_dropped_ = 0;
};

// Runs a session to its end on the caller's thread with the system's network and clock.
void run_network_session(NetworkSessionConfig config, std::shared_ptr<CivPipe> pipe);

// Starts a session on a detached thread of its own with the system's network and clock; the
// pipe it returns gives its outcome and carries its CI-V stream.
std::shared_ptr<CivPipe> start_network_session(NetworkSessionConfig config);

} // namespace kovarel::net
