// The control stream's packets: the auth sub-header at 0x10..0x3F, then a body whose layout
// the packet's length, direction and kind select.
#include <algorithm>
#include <array>

#include "comm/network/byte_order.h"
#include "comm/network/packet_codec.h"

namespace kovarel::net {
namespace {

// The smallest packet the decoder accepts: the auth fields and nothing after them. Everything up
// to 0x3F is present in any packet that passes this length.
constexpr std::size_t token_length = 0x40;
constexpr std::size_t status_length = 0x50;
constexpr std::size_t login_reply_length = 0x60;
constexpr std::size_t login_length = 0x80;
constexpr std::size_t conninfo_length = 0x90;
// A two-byte record count at 0x40 ends the fixed part, so records start at 0x42. One radio makes a
// packet of 0x42 + 0x66 = 0xA8 bytes, two make 0x10E.
constexpr std::size_t capabilities_head = 0x42;
constexpr std::size_t radio_record_length = 0x66;

// Copies without a bounds check: the caller must have sized `out` to hold N bytes from `at`.
template <std::size_t N>
void put_bytes(std::span<std::uint8_t> out, std::size_t at, const std::array<std::uint8_t, N>& b) {
    std::copy(b.begin(), b.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
}
// N can't be deduced from the arguments, so each call names the field's width. The length must
// have been checked beforehand, as nothing is checked here.
template <std::size_t N>
std::array<std::uint8_t, N> get_bytes(std::span<const std::uint8_t> d, std::size_t at) {
    std::array<std::uint8_t, N> b{};
    std::copy_n(d.begin() + static_cast<std::ptrdiff_t>(at), N, b.begin());
    return b;
}

// Every encoder overload for a control body begins here. The buffer starts zeroed at its final
// length, so gaps between fields and flags left unset go out as 0x00.
Bytes start_auth(std::size_t length, const AuthFields& auth) {
    Bytes out(length);
    // The decoder compares this declared size with the real length, so `length` must be that of
    // the whole packet, body included.
    put_be32(out, 0x10, static_cast<std::uint32_t>(length - header_length));
    out[0x14] = static_cast<std::uint8_t>(auth.direction);
    out[0x15] = static_cast<std::uint8_t>(auth.kind);
    put_be16(out, 0x16, auth.inner_seq);
    put_bytes(out, 0x1A, auth.token_request);
    put_bytes(out, 0x1C, auth.token);
    put_bytes(out, 0x20, auth.guid);
    // The error is little-endian, unlike the other integers in these packets; read_auth mirrors
    // it.
    put_le32(out, 0x30, auth.error);
    return out;
}

// Reads as far as 0x33, so the caller checks the length first. Direction and kind are cast from
// raw bytes and may match no enumerator; such values simply fail the comparisons in
// decode_control_body.
AuthFields read_auth(std::span<const std::uint8_t> d) {
    AuthFields auth;
    auth.direction = static_cast<AuthDirection>(d[0x14]);
    auth.kind = static_cast<AuthKind>(d[0x15]);
    auth.inner_seq = be16(d, 0x16);
    auth.token_request = get_bytes<2>(d, 0x1A);
    auth.token = get_bytes<4>(d, 0x1C);
    auth.guid = get_bytes<16>(d, 0x20);
    auth.error = le32(d, 0x30);
    return auth;
}

// Offsets are relative to the record's start, and must stay the same as in read_record. The bytes
// at 0x60 and from 0x63 to the record's end at 0x65 aren't written and stay zero.
void put_record(std::span<std::uint8_t> out, std::size_t at, const packet::RadioRecord& r) {
    put_bytes(out, at, r.guid);
    // The subspan confines each name to its own 32 bytes, so a long one can't reach the next
    // field.
    put_text(out.subspan(at + 0x10, 32), r.name);
    put_text(out.subspan(at + 0x30, 32), r.audio_name);
    put_bytes(out, at + 0x50, r.conntype);
    out[at + 0x52] = r.civ_address;
    put_bytes(out, at + 0x53, r.rx_mask);
    put_bytes(out, at + 0x55, r.tx_mask);
    put_bytes(out, at + 0x57, r.enable);
    put_be32(out, at + 0x5A, r.baud);
    put_bytes(out, at + 0x5E, r.capf);
    put_bytes(out, at + 0x61, r.capg);
}

packet::RadioRecord read_record(std::span<const std::uint8_t> d, std::size_t at) {
    packet::RadioRecord r;
    r.guid = get_bytes<16>(d, at);
    r.name = get_text(d.subspan(at + 0x10, 32));
    r.audio_name = get_text(d.subspan(at + 0x30, 32));
    r.conntype = get_bytes<2>(d, at + 0x50);
    r.civ_address = d[at + 0x52];
    r.rx_mask = get_bytes<2>(d, at + 0x53);
    r.tx_mask = get_bytes<2>(d, at + 0x55);
    r.enable = get_bytes<3>(d, at + 0x57);
    r.baud = be32(d, at + 0x5A);
    r.capf = get_bytes<2>(d, at + 0x5E);
    r.capg = get_bytes<2>(d, at + 0x61);
    return r;
}

// Visitor for std::visit, with one overload per control body. Each fixes the length of its packet,
// and the decoder recognises the layout by that length, so the two sides must change together.
struct Encoder {
    Bytes operator()(const packet::Login& p) const {
        Bytes out = start_auth(login_length, p.auth);
        put_bytes(out, 0x40, p.user);
        put_bytes(out, 0x50, p.password);
        put_text(std::span(out).subspan(0x60, 16), p.computer_name);
        return out;
    }
    Bytes operator()(const packet::LoginReply& p) const {
        Bytes out = start_auth(login_reply_length, p.auth);
        put_text(std::span(out).subspan(0x40, 16), p.connection_type);
        return out;
    }
    Bytes operator()(const packet::TokenPacket& p) const {
        return start_auth(token_length, p.auth);
    }
    Bytes operator()(const packet::Capabilities& p) const {
        // The length grows with the list. An empty list gives 0x42 bytes, which the decoder
        // doesn't accept, since it wants at least one record.
        Bytes out = start_auth(capabilities_head + radio_record_length * p.radios.size(), p.auth);
        put_be16(out, 0x40, static_cast<std::uint16_t>(p.radios.size()));
        for (std::size_t i = 0; i < p.radios.size(); ++i)
            put_record(out, capabilities_head + radio_record_length * i, p.radios[i]);
        return out;
    }
    Bytes operator()(const packet::RadioConnInfo& p) const {
        Bytes out = start_auth(conninfo_length, p.auth);
        put_text(std::span(out).subspan(0x40, 32), p.radio_name);
        out[0x60] = p.busy ? 0x01 : 0x00;
        put_text(std::span(out).subspan(0x64, 16), p.holder_name);
        put_bytes(out, 0x84, p.holder_address);
        return out;
    }
    Bytes operator()(const packet::ClientConnInfo& p) const {
        // Same length as RadioConnInfo but another layout from 0x60 on; direction and kind in
        // `auth` must be set correctly for the receiver to tell them apart.
        Bytes out = start_auth(conninfo_length, p.auth);
        put_text(std::span(out).subspan(0x40, 32), p.radio_name);
        put_bytes(out, 0x60, p.user);
        out[0x70] = p.rx_enable;
        out[0x71] = p.tx_enable;
        out[0x72] = p.rx_codec;
        out[0x73] = p.tx_codec;
        put_be32(out, 0x74, p.rx_rate);
        put_be32(out, 0x78, p.tx_rate);
        // Ports take 32 bits here but 16 in Status.
        put_be32(out, 0x7C, p.civ_port);
        put_be32(out, 0x80, p.audio_port);
        put_be32(out, 0x84, p.tx_buffer_ms);
        out[0x88] = p.convert;
        return out;
    }
    Bytes operator()(const packet::Status& p) const {
        Bytes out = start_auth(status_length, p.auth);
        out[0x40] = p.disconnected ? 0x01 : 0x00;
        put_be16(out, 0x42, p.civ_port);
        put_be16(out, 0x46, p.audio_port);
        return out;
    }
    // std::visit needs a call for every alternative. The overloads above win for their exact
    // types; whatever remains yields a zeroed buffer of header length.
    Bytes operator()(const auto&) const { return Bytes(header_length); }
};

using Direction = AuthDirection;
using Kind = AuthKind;

// The caller guarantees room for one record, which keeps the unsigned subtraction from wrapping.
std::optional<PacketBody> decode_capabilities(std::span<const std::uint8_t> d, AuthFields auth) {
    const std::size_t records = (d.size() - capabilities_head) / radio_record_length;
    // Division rounds down, so the length is multiplied back to catch leftovers: 270 bytes give
    // (270 - 66) / 102 = 2 records and 66 + 204 = 270 passes, while 271 also gives 2 but fails.
    // The count in the packet must agree as well.
    if (records == 0 || d.size() != capabilities_head + records * radio_record_length ||
        be16(d, 0x40) != records)
        return std::nullopt;
    packet::Capabilities caps{auth, {}};
    for (std::size_t i = 0; i < records; ++i)
        caps.radios.push_back(read_record(d, capabilities_head + radio_record_length * i));
    return caps;
}

// TokenAck also marks a capabilities reply; there the length decides, as a token packet is exactly
// 0x40 bytes.
bool is_token_kind(Kind kind) {
    return kind == Kind::TokenRemove || kind == Kind::TokenAck || kind == Kind::TokenUnknown ||
           kind == Kind::TokenRenew;
}

} // namespace

// Must list the same types as Encoder's own overloads: a type missing here would be denied
// although it has a layout, and one without an overload would encode as a bare header.
bool is_control_body(const PacketBody& body) {
    return std::holds_alternative<packet::Login>(body) ||
           std::holds_alternative<packet::LoginReply>(body) ||
           std::holds_alternative<packet::TokenPacket>(body) ||
           std::holds_alternative<packet::Capabilities>(body) ||
           std::holds_alternative<packet::RadioConnInfo>(body) ||
           std::holds_alternative<packet::ClientConnInfo>(body) ||
           std::holds_alternative<packet::Status>(body);
}

Bytes encode_control_body(const PacketBody& body) {
    return std::visit(Encoder{}, body);
}

// The layout follows from (length, direction, kind), as the packets seen on the wire pair
// them; a packet whose declared payload size disagrees with its length is not one of them.
std::optional<PacketBody> decode_control_body(std::span<const std::uint8_t> d) {
    // The length test comes first so that reading the size at 0x10 stays in range.
    if (d.size() < token_length || be32(d, 0x10) != d.size() - header_length) return std::nullopt;
    const AuthFields auth = read_auth(d);
    const auto size = d.size();
    const auto direction = auth.direction;
    const auto kind = auth.kind;
    // Each branch compares the exact length before touching its body, which is what keeps the
    // fixed offsets below within the packet.
    if (size == login_length && direction == Direction::Request && kind == Kind::Login)
        return packet::Login{auth, get_bytes<16>(d, 0x40), get_bytes<16>(d, 0x50),
                             get_text(d.subspan(0x60, 16))};
    if (size == login_reply_length && direction == Direction::Reply && kind == Kind::Login)
        return packet::LoginReply{auth, get_text(d.subspan(0x40, 16))};
    if (size == token_length &&
        (direction == Direction::Request || direction == Direction::Reply) && is_token_kind(kind))
        return packet::TokenPacket{auth};
    // The only variable length. Its minimum, 0xA8, lies above all the fixed lengths, so it can't
    // clash with them.
    if (size >= capabilities_head + radio_record_length && direction == Direction::Reply &&
        kind == Kind::TokenAck)
        return decode_capabilities(d, auth);
    // Only 0x01 counts as busy; any other value reads as not busy.
    if (size == conninfo_length && direction == Direction::RadioInfo && kind == Kind::Login)
        return packet::RadioConnInfo{auth, get_text(d.subspan(0x40, 32)), d[0x60] == 0x01,
                                     get_text(d.subspan(0x64, 16)), get_bytes<4>(d, 0x84)};
    if (size == conninfo_length && direction == Direction::Request && kind == Kind::ConnInfo) {
        packet::ClientConnInfo p;
        p.auth = auth;
        p.radio_name = get_text(d.subspan(0x40, 32));
        p.user = get_bytes<16>(d, 0x60);
        p.rx_enable = d[0x70];
        p.tx_enable = d[0x71];
        p.rx_codec = d[0x72];
        p.tx_codec = d[0x73];
        p.rx_rate = be32(d, 0x74);
        p.tx_rate = be32(d, 0x78);
        p.civ_port = be32(d, 0x7C);
        p.audio_port = be32(d, 0x80);
        p.tx_buffer_ms = be32(d, 0x84);
        p.convert = d[0x88];
        return p;
    }
    if (size == status_length && direction == Direction::Reply && kind == Kind::ConnInfo)
        return packet::Status{auth, d[0x40] == 0x01, be16(d, 0x42), be16(d, 0x46)};
    // A well-formed auth header with an unmatched combination ends here, so callers must handle an
    // empty result.
    return std::nullopt;
}

} // namespace kovarel::net
