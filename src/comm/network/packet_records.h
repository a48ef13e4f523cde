#pragma once
// The radio's network packets as plain records. Every packet starts with the same 16-byte
// header; what follows depends on its type, its length and marker bytes. IDs, tokens and GUIDs
// are opaque bytes, echoed as received, so their byte order never matters.
#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "comm/network/credential_encoding.h"

namespace kovarel::net {

using Bytes = std::vector<std::uint8_t>;
using PeerId = std::array<std::uint8_t, 4>;
using TokenRequest = std::array<std::uint8_t, 2>;
using Token = std::array<std::uint8_t, 4>;
using Guid = std::array<std::uint8_t, 16>;
using Ipv4Bytes = std::array<std::uint8_t, 4>;

inline constexpr std::size_t header_length = 0x10;
// Nothing the radio sends on the control or CI-V stream comes near this (a scope frame is
// about 730 bytes, an audio chunk 1388); anything longer is dropped unread.
inline constexpr std::size_t longest_packet = 1500;

enum class PacketType : std::uint16_t {
    Data = 0x00,
    Retransmit = 0x01,
    AreYouThere = 0x03,
    IAmHere = 0x04,
    Disconnect = 0x05,
    Ready = 0x06, // are-you-ready, and the radio's I-am-ready
    Ping = 0x07,
};

struct PacketHeader {
    std::uint16_t seq = 0; // tracked seq, ping seq or the wanted seq, depending on the type
    PeerId sender{};
    PeerId receiver{};
    friend bool operator==(const PacketHeader&, const PacketHeader&) = default;
};

// Auth sub-header of every control-stream packet (0x10..0x3F). `error` is read little-endian.
enum class AuthDirection : std::uint8_t { Request = 0x01, Reply = 0x02, RadioInfo = 0x03 };
enum class AuthKind : std::uint8_t {
    Login = 0x00,
    TokenRemove = 0x01,
    TokenAck = 0x02,
    ConnInfo = 0x03,
    TokenUnknown = 0x04,
    TokenRenew = 0x05,
};
inline constexpr std::uint32_t bad_credentials_error = 0xFEFFFFFF; // FF FF FF FE on the wire
inline constexpr std::uint32_t session_refused_error = 0xFFFFFFFF;

struct AuthFields {
    AuthDirection direction = AuthDirection::Request;
    AuthKind kind = AuthKind::Login;
    std::uint16_t inner_seq = 0;
    TokenRequest token_request{};
    Token token{};
    Guid guid{};
    std::uint32_t error = 0;
    friend bool operator==(const AuthFields&, const AuthFields&) = default;
};

namespace packet {

struct AreYouThere {
    friend bool operator==(const AreYouThere&, const AreYouThere&) = default;
};
struct IAmHere {
    friend bool operator==(const IAmHere&, const IAmHere&) = default;
};
struct Ready {
    friend bool operator==(const Ready&, const Ready&) = default;
};
struct Disconnect {
    friend bool operator==(const Disconnect&, const Disconnect&) = default;
};
struct Idle {
    friend bool operator==(const Idle&, const Idle&) = default;
};
// A data packet of a kind this side does not read (audio, the radio's other control
// traffic): its seq still counts.
struct OtherData {
    friend bool operator==(const OtherData&, const OtherData&) = default;
};

// The wanted seqs. One seq encodes as the short form (the seq in the header); several as a
// list of (s, s) pairs. On input each pair is an inclusive range.
struct Retransmit {
    std::vector<std::uint16_t> seqs;
    friend bool operator==(const Retransmit&, const Retransmit&) = default;
};

struct Ping {
    bool reply = false;
    std::uint32_t data = 0;   // opaque, echoed in the reply
    bool zero_length = false; // the radio writes 0 in its pings' length field
    friend bool operator==(const Ping&, const Ping&) = default;
};

inline constexpr std::uint8_t open_magic = 0x04;
inline constexpr std::uint8_t close_magic = 0x00;
struct OpenClose {
    std::uint16_t send_seq = 0;
    std::uint8_t magic = open_magic; // 0x04 or 0x05 open, 0x00 close
    friend bool operator==(const OpenClose&, const OpenClose&) = default;
};

struct CivData {
    std::uint16_t send_seq = 0;
    Bytes civ;
    friend bool operator==(const CivData&, const CivData&) = default;
};

// Audio samples, either way. The ident is 80 00 on what clients send; the radio's own values
// are undocumented, so they are kept as received and never checked.
inline constexpr std::uint16_t tx_audio_ident = 0x8000;
struct AudioData {
    std::uint16_t ident = tx_audio_ident;
    std::uint16_t send_seq = 0; // +1 per packet, each chunk of a frame included
    Bytes samples;
    friend bool operator==(const AudioData&, const AudioData&) = default;
};

struct Login {
    AuthFields auth;
    EncodedCredential user{};
    EncodedCredential password{};
    std::string computer_name; // at most 16 characters
    friend bool operator==(const Login&, const Login&) = default;
};

struct LoginReply {
    AuthFields auth;
    std::string connection_type; // "FTTH" from radios
    friend bool operator==(const LoginReply&, const LoginReply&) = default;
};

// Ack, renew, remove and kind 0x04, requests and replies alike.
struct TokenPacket {
    AuthFields auth;
    friend bool operator==(const TokenPacket&, const TokenPacket&) = default;
};

struct RadioRecord {
    Guid guid{};
    std::string name;
    std::string audio_name;
    std::array<std::uint8_t, 2> conntype{};
    std::uint8_t civ_address = 0;
    std::array<std::uint8_t, 2> rx_mask{};
    std::array<std::uint8_t, 2> tx_mask{};
    std::array<std::uint8_t, 3> enable{};
    std::uint32_t baud = 0;
    std::array<std::uint8_t, 2> capf{};
    std::array<std::uint8_t, 2> capg{};
    friend bool operator==(const RadioRecord&, const RadioRecord&) = default;
};

struct Capabilities {
    AuthFields auth;
    std::vector<RadioRecord> radios;
    friend bool operator==(const Capabilities&, const Capabilities&) = default;
};

// The radio's own conninfo (direction 03): who holds it, if anyone.
struct RadioConnInfo {
    AuthFields auth;
    std::string radio_name;
    bool busy = false;
    std::string holder_name;
    Ipv4Bytes holder_address{};
    friend bool operator==(const RadioConnInfo&, const RadioConnInfo&) = default;
};

// The client's stream request (01/03).
struct ClientConnInfo {
    AuthFields auth;
    std::string radio_name;
    EncodedCredential user{};
    std::uint8_t rx_enable = 1;
    std::uint8_t tx_enable = 1;
    std::uint8_t rx_codec = 0x04;
    std::uint8_t tx_codec = 0x04;
    std::uint32_t rx_rate = 48000;
    std::uint32_t tx_rate = 48000;
    std::uint32_t civ_port = 0;
    std::uint32_t audio_port = 0;
    std::uint32_t tx_buffer_ms = 150;
    std::uint8_t convert = 1;
    friend bool operator==(const ClientConnInfo&, const ClientConnInfo&) = default;
};

struct Status {
    AuthFields auth;
    bool disconnected = false;
    std::uint16_t civ_port = 0;
    std::uint16_t audio_port = 0;
    friend bool operator==(const Status&, const Status&) = default;
};

} // namespace packet

using PacketBody =
    std::variant<packet::AreYouThere, packet::IAmHere, packet::Ready, packet::Disconnect,
                 packet::Idle, packet::OtherData, packet::Retransmit, packet::Ping,
                 packet::OpenClose, packet::CivData, packet::Login, packet::LoginReply,
                 packet::TokenPacket, packet::Capabilities, packet::RadioConnInfo,
                 packet::ClientConnInfo, packet::Status, packet::AudioData>;

struct Packet {
    PacketHeader header;
    PacketBody body;
    friend bool operator==(const Packet&, const Packet&) = default;
};

// Counted in the tracked seq and kept for retransmission.
bool is_tracked(const PacketBody& body);

} // namespace kovarel::net
