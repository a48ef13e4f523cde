#pragma once
// The datagrams WSJT-X (and JTDX, JS8Call) send to a listening logger: Qt's QDataStream, big
// endian, a magic number, the schema, the message type and the sender's id. Only the two that
// carry a logged contact are read field by field; every other type is recognised and skipped.
// Nothing in a datagram is trusted: every length is checked against what is left, and a
// datagram that does not parse says why, as a value.
#include <cstdint>
#include <span>
#include <string>
#include <variant>

namespace kovarel {

inline constexpr std::uint32_t wsjtx_magic = 0xadbccbda;
inline constexpr std::uint32_t wsjtx_qso_logged_type = 5;
inline constexpr std::uint32_t wsjtx_logged_adif_type = 12;
// The largest text field taken from a datagram; an ADIF record may fill a whole datagram.
inline constexpr std::uint32_t wsjtx_text_limit = 65'507;

// A UTC instant as ADIF writes it: "20270103" and "174105".
struct WsjtxInstant {
    std::string date;
    std::string time;
    bool operator==(const WsjtxInstant&) const = default;
};

// "QSO Logged": the contact as the operator accepted it in WSJT-X's dialog.
struct WsjtxLoggedQso {
    std::string id; // the sending program's instance
    WsjtxInstant off;
    std::string call;
    std::string grid;
    std::uint64_t tx_frequency_hz = 0;
    std::string mode; // "FT8", "FT4", "JT65", ...
    std::string report_sent;
    std::string report_received;
    std::string tx_power;
    std::string comments;
    std::string name;
    WsjtxInstant on;
    // Sent by later versions only; empty from earlier ones.
    std::string operator_call;
    std::string my_call;
    std::string my_grid;
    bool operator==(const WsjtxLoggedQso&) const = default;
};

// "Logged ADIF": the same contact as one ADIF record, header included.
struct WsjtxLoggedAdif {
    std::string id;
    std::string adif;
    bool operator==(const WsjtxLoggedAdif&) const = default;
};

// Any other message (heartbeat, status, decode, ...): nothing to log.
struct WsjtxOtherMessage {
    std::uint32_t type = 0;
    bool operator==(const WsjtxOtherMessage&) const = default;
};

enum class WsjtxRefusal : std::uint8_t {
    WrongMagic,    // not this protocol
    UnknownSchema, // a stream format this reader does not know
    Truncated,     // a field runs past the datagram's end
    TextTooLong,   // a text field over `wsjtx_text_limit`
    BadInstant,    // a date or time out of range, or one given in a time zone
};

using WsjtxDatagram =
    std::variant<WsjtxLoggedQso, WsjtxLoggedAdif, WsjtxOtherMessage, WsjtxRefusal>;

WsjtxDatagram decode_wsjtx_datagram(std::span<const std::uint8_t> bytes);

} // namespace kovarel
