/*
 * Turns packet records into datagrams and back, keeping nothing between calls. Encoding builds the
 * body first, with room left at the front, and encode_packet() then fills in the common header,
 * whose length field needs the finished size. Decoding reads the header, picks by type, and tells
 * the kinds of data packet apart by length and marker bytes before trying the control packets.
 * Header fields are little-endian, while send seqs and the audio size are big-endian, so the le
 * and be helpers must not be swapped.
 */
#include "comm/network/packet_codec.h"

#include <algorithm>
#include <array>

#include "comm/network/byte_order.h"

namespace kovarel::net {
namespace {

constexpr std::uint8_t civ_marker = 0xC1;
constexpr std::array<std::uint8_t, 2> open_close_marker{0xC0, 0x01};
constexpr std::size_t ping_length = 0x15;
constexpr std::size_t open_close_length = 0x16;
constexpr std::size_t civ_header_length = 0x15;
// Ident at 0x10, send seq at 0x12, two bytes left zero, sample byte count at 0x16, then the
// samples.
constexpr std::size_t audio_header_length = 0x18;
// A list request's pair spanning more than this is read as its two ends only; the whole list
// gives at most `most_wanted` seqs. Both bound what a peer can make this side resend.
constexpr std::uint16_t longest_range = 64;
constexpr std::size_t most_wanted = 256;

// The last overload catches every body not named above it. A new untracked body needs its own
// overload, or it goes out as Data and is_tracked() counts it.
struct TypeOfBody {
    PacketType operator()(const packet::AreYouThere&) const { return PacketType::AreYouThere; }
    PacketType operator()(const packet::IAmHere&) const { return PacketType::IAmHere; }
    PacketType operator()(const packet::Ready&) const { return PacketType::Ready; }
    PacketType operator()(const packet::Disconnect&) const { return PacketType::Disconnect; }
    PacketType operator()(const packet::Retransmit&) const { return PacketType::Retransmit; }
    PacketType operator()(const packet::Ping&) const { return PacketType::Ping; }
    PacketType operator()(const auto&) const { return PacketType::Data; }
};

PacketType type_of(const PacketBody& body) {
    return std::visit(TypeOfBody{}, body);
}

// The buffer starts as 16 zero bytes for the header. Bodies without a branch below, such as Idle
// or Ready, stay that short.
Bytes encode_stream_body(const PacketBody& body) {
    Bytes out(header_length);
    if (const auto* retransmit = std::get_if<packet::Retransmit>(&body)) {
        // A single seq adds nothing here, because encode_packet() puts it in the header.
        if (retransmit->seqs.size() > 1) {
            for (const auto seq : retransmit->seqs) {
                const std::size_t at = out.size();
                out.resize(at + 4);
                // Each seq is a range of one: 5 and 9 become 05 00 05 00 09 00 09 00.
                put_le16(out, at, seq);
                put_le16(out, at + 2, seq);
            }
        }
    } else if (const auto* ping = std::get_if<packet::Ping>(&body)) {
        out.resize(ping_length);
        out[0x10] = ping->reply ? 0x01 : 0x00;
        put_le32(out, 0x11, ping->data);
    } else if (const auto* open_close = std::get_if<packet::OpenClose>(&body)) {
        out.resize(open_close_length);
        out[0x10] = open_close_marker[0];
        out[0x11] = open_close_marker[1];
        put_be16(out, 0x13, open_close->send_seq);
        out[0x15] = open_close->magic;
    } else if (const auto* civ = std::get_if<packet::CivData>(&body)) {
        out.resize(civ_header_length + civ->civ.size());
        out[0x10] = civ_marker;
        put_le16(out, 0x11, static_cast<std::uint16_t>(civ->civ.size()));
        put_be16(out, 0x13, civ->send_seq);
        std::copy(civ->civ.begin(), civ->civ.end(), out.begin() + civ_header_length);
    } else if (const auto* audio = std::get_if<packet::AudioData>(&body)) {
        out.resize(audio_header_length + audio->samples.size());
        put_be16(out, 0x10, audio->ident);
        put_be16(out, 0x12, audio->send_seq);
        put_be16(out, 0x16, static_cast<std::uint16_t>(audio->samples.size()));
        std::copy(audio->samples.begin(), audio->samples.end(), out.begin() + audio_header_length);
    }
    return out;
}

// A bare header asks for the one seq it carries; anything longer is a list of pairs.
std::optional<PacketBody> decode_retransmit(std::span<const std::uint8_t> d, std::uint16_t seq) {
    packet::Retransmit request;
    if (d.size() == header_length) {
        request.seqs.push_back(seq);
        return request;
    }
    if ((d.size() - header_length) % 4 != 0) return std::nullopt;
    for (std::size_t at = header_length; at < d.size(); at += 4) {
        const auto first = le16(d, at);
        const auto last = le16(d, at + 2);
        // The subtraction wraps at 16 bits, so a range may cross the seq's wrap: 0xFFFE to 0x0001
        // gives 3, hence four seqs. A reversed pair such as 9 to 5 gives 65532 and is read as its
        // two ends.
        const auto span = static_cast<std::uint16_t>(last - first);
        if (span <= longest_range) {
            for (std::uint16_t i = 0; i <= span && request.seqs.size() < most_wanted; ++i)
                request.seqs.push_back(static_cast<std::uint16_t>(first + i));
        } else {
            request.seqs.push_back(first);
            request.seqs.push_back(last);
        }
        // Counted before duplicates are removed, so repeated pairs use up the limit too.
        if (request.seqs.size() >= most_wanted) break;
    }
    // unique() drops only neighbouring equals, so the sort must come first. The order is plain
    // numeric: after a wrap, 0x0000 stands before 0xFFFF.
    std::sort(request.seqs.begin(), request.seqs.end());
    request.seqs.erase(std::unique(request.seqs.begin(), request.seqs.end()), request.seqs.end());
    return request;
}

std::optional<PacketBody> decode_data(std::span<const std::uint8_t> d) {
    if (d.size() == header_length) return packet::Idle{};
    if (d.size() >= civ_header_length && d[0x10] == civ_marker) {
        // A wrong count rejects the datagram outright; it is not tried as another kind. With 24
        // bytes the count must be 3.
        if (le16(d, 0x11) != d.size() - civ_header_length) return std::nullopt;
        return packet::CivData{be16(d, 0x13), Bytes(d.begin() + civ_header_length, d.end())};
    }
    if (d.size() == open_close_length && d[0x10] == open_close_marker[0] &&
        d[0x11] == open_close_marker[1])
        return packet::OpenClose{be16(d, 0x13), d[0x15]};
    if (auto control = decode_control_body(d)) return control;
    // Unrecognised data still decodes, since is_tracked() counts it. Only a wrong CI-V count makes
    // this function answer nothing.
    return packet::OtherData{};
}

// The shapes of the untracked packets: their type and the one length each may have.
struct FixedShape {
    PacketType type;
    std::size_t length;
    PacketBody body;
};
// Ping and Retransmit are absent because decode_packet() handles both before it searches this
// table.
const std::array<FixedShape, 4> fixed_shapes{{
    {PacketType::AreYouThere, header_length, packet::AreYouThere{}},
    {PacketType::IAmHere, header_length, packet::IAmHere{}},
    {PacketType::Disconnect, header_length, packet::Disconnect{}},
    {PacketType::Ready, header_length, packet::Ready{}},
}};

} // namespace

// Needs at least one sample byte. The header's seq and IDs are not part of the result.
std::optional<packet::AudioData> decode_audio_body(std::span<const std::uint8_t> d) {
    if (d.size() <= audio_header_length || d.size() > longest_packet) return std::nullopt;
    // Length and type are checked here because this runs on the raw datagram, without
    // decode_packet() before it.
    if (le32(d, 0x00) != d.size() || le16(d, 0x04) != static_cast<std::uint16_t>(PacketType::Data))
        return std::nullopt;
    // A 124-byte datagram must declare 100, the bytes 00 64.
    if (be16(d, 0x16) != d.size() - audio_header_length) return std::nullopt;
    return packet::AudioData{be16(d, 0x10), be16(d, 0x12),
                             Bytes(d.begin() + audio_header_length, d.end())};
}

bool is_tracked(const PacketBody& body) {
    return type_of(body) == PacketType::Data;
}

Bytes encode_packet(const Packet& packet) {
    Bytes out = is_control_body(packet.body) ? encode_control_body(packet.body)
                                             : encode_stream_body(packet.body);
    std::uint16_t seq = packet.header.seq;
    if (const auto* retransmit = std::get_if<packet::Retransmit>(&packet.body);
        retransmit && retransmit->seqs.size() == 1)
        seq = retransmit->seqs.front();
    const auto* ping = std::get_if<packet::Ping>(&packet.body);
    // A ping decoded with length 0 is written with 0 again; the rest carry their full size, which
    // decode_packet() compares with what arrived.
    put_le32(out, 0x00, ping && ping->zero_length ? 0 : static_cast<std::uint32_t>(out.size()));
    put_le16(out, 0x04, static_cast<std::uint16_t>(type_of(packet.body)));
    put_le16(out, 0x06, seq);
    // These copies are unchecked, so both body encoders must return at least 16 bytes.
    std::copy(packet.header.sender.begin(), packet.header.sender.end(), out.begin() + 0x08);
    std::copy(packet.header.receiver.begin(), packet.header.receiver.end(), out.begin() + 0x0C);
    return out;
}

std::optional<Packet> decode_packet(std::span<const std::uint8_t> d) {
    // Must stay first: the header reads below rely on 16 bytes being there.
    if (d.size() < header_length || d.size() > longest_packet) return std::nullopt;
    Packet packet;
    packet.header.seq = le16(d, 0x06);
    std::copy_n(d.begin() + 0x08, 4, packet.header.sender.begin());
    std::copy_n(d.begin() + 0x0C, 4, packet.header.receiver.begin());
    const auto declared = le32(d, 0x00);
    // An unknown value is legal in the enum, matches no case below and ends in the final nullopt.
    const auto type = static_cast<PacketType>(le16(d, 0x04));

    // The radio writes 0 in its pings' length; a retransmit list may declare another length
    // than it carries. Every other packet must declare exactly what arrived.
    if (type == PacketType::Ping) {
        if (d.size() != ping_length || (declared != ping_length && declared != 0))
            return std::nullopt;
        if (d[0x10] > 0x01) return std::nullopt;
        packet.body = packet::Ping{d[0x10] == 0x01, le32(d, 0x11), declared == 0};
        return packet;
    }
    if (type == PacketType::Retransmit) {
        auto body = decode_retransmit(d, packet.header.seq);
        if (!body) return std::nullopt;
        packet.body = std::move(*body);
        return packet;
    }
    if (declared != d.size()) return std::nullopt;
    if (type == PacketType::Data) {
        auto body = decode_data(d);
        if (!body) return std::nullopt;
        packet.body = std::move(*body);
        return packet;
    }
    for (const auto& shape : fixed_shapes) {
        if (shape.type != type) continue;
        // The type is known but the length is wrong, so no other shape could fit.
        if (d.size() != shape.length) return std::nullopt;
        packet.body = shape.body;
        return packet;
    }
    return std::nullopt;
}

void put_text(std::span<std::uint8_t> field, std::string_view text) {
    // Clears the whole field first, so no old bytes remain after a short text. Longer text is cut,
    // and one that fills the field leaves no closing zero.
    std::fill(field.begin(), field.end(), 0);
    std::copy_n(text.begin(), std::min(text.size(), field.size()), field.begin());
}

std::string get_text(std::span<const std::uint8_t> field) {
    std::string text;
    for (const auto b : field) {
        if (b == 0) break;
        text.push_back(b >= 0x20 && b <= 0x7E ? static_cast<char>(b) : '?');
    }
    return text;
}

} // namespace kovarel::net
