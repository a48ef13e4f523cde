/*
 * Checks the packet codec against byte layouts written out by hand. One table pairs packets with
 * their bytes and is run both ways, through encode_packet and decode_packet; the other tests feed
 * decode_packet alone with bytes that are unusual, malformed or misleading. The helpers at the top
 * build the packets and the hex text from the same ids, token and GUID, so a constant changed on
 * one side has to be changed on the other. Expected bytes pass through packet_bytes, which turns
 * the text into a vector.
 */
#include <gtest/gtest.h>

#include "comm/network/packet_codec.h"
#include "packet_bytes.h"

using namespace kovarel::net;
using kovarel::testing::packet_bytes;

namespace {

constexpr PeerId client_id{0x0C, 0x7F, 0xC3, 0x51};
constexpr PeerId radio_id{0x11, 0x22, 0x33, 0x44};
// The ids in wire order, sender then receiver: this text goes with headers made by up(), and
// to_client with those made by down().
constexpr const char* to_radio = "0C 7F C3 51 11 22 33 44";
constexpr const char* to_client = "11 22 33 44 0C 7F C3 51";
constexpr TokenRequest token_request{0xAB, 0xCD};
constexpr Token token{0x01, 0x02, 0x03, 0x04};
// Written out again as text in mac_guid_hex; the two must stay equal.
constexpr Guid mac_guid{0, 0, 0, 0, 0, 0, 0, 0x10, 0x80, 0, 0, 0x90, 0xC7, 0x01, 0x02, 0x03};

PacketHeader up(std::uint16_t seq) {
    return {seq, client_id, radio_id};
}
PacketHeader down(std::uint16_t seq) {
    return {seq, radio_id, client_id};
}

// The defaults suit the common case, a token already granted, no GUID and no error. Packets from
// before the grant pass Token{} explicitly, such as the login.
AuthFields auth(AuthDirection direction, AuthKind kind, std::uint16_t inner, Token t = token,
                Guid guid = {}, std::uint32_t error = 0) {
    return {direction, kind, inner, token_request, t, guid, error};
}

// The same record as record_hex, field for field. It takes 102 bytes: 16 of GUID, two names padded
// to 32 each ("IC-7610" and 25 zeros), and 22 for the rest.
packet::RadioRecord ic7610_record() {
    packet::RadioRecord r;
    r.guid = mac_guid;
    r.name = "IC-7610";
    r.audio_name = "ICOM_VAUDIO";
    r.conntype = {0x3F, 0x07};
    r.civ_address = 0x98;
    r.rx_mask = r.tx_mask = {0x01, 0x8B};
    r.enable = {1, 1, 1};
    r.baud = 19200;
    r.capf = {0x01, 0x50};
    r.capg = {0x90, 0x01};
    return r;
}

// Only some fields are set. The other values in the expected bytes, such as the 00 00 BB 80 pairs,
// come from the defaults of ClientConnInfo, so changing a default there breaks the "client
// conninfo" case.
packet::ClientConnInfo stream_request() {
    packet::ClientConnInfo p;
    p.auth = auth(AuthDirection::Request, AuthKind::ConnInfo, 2, token, mac_guid);
    p.radio_name = "IC-7610";
    p.user = encode_credential("beer");
    p.civ_port = 50002;
    p.audio_port = 50003;
    return p;
}

struct CodecCase {
    const char* name;
    Packet packet;
    std::string bytes;
};

// Each part gets a space after it, so the last byte of one never runs into the first of the next;
// packet_bytes skips the extra spaces.
std::string join(std::initializer_list<std::string> parts) {
    std::string out;
    for (const auto& part : parts)
        out += part + " ";
    return out;
}

const std::string mac_guid_hex = "00 00 00 00 00 00 00 10 80 00 00 90 C7 01 02 03";
// Built from mac_guid_hex, so it must stay below it: globals of one file are initialised in the
// order they are written.
const std::string record_hex = join({mac_guid_hex, "\"IC-7610\" 00x25", "\"ICOM_VAUDIO\" 00x21",
                                     "3F 07 98 01 8B 01 8B 01 01 01 00 00 4B 00 01 50 00 90 01 "
                                     "00 00 00"});

// Two byte orders meet in these layouts. The header and the ping's time are little-endian: seq
// 0x1234 is 34 12. The login and token fields, the ports and the CI-V stream's inner numbers are
// big-endian: port 50002 is 00 00 C3 52. The size inside a login or token packet leaves out the
// 16-byte header, so a login of 0x80 bytes says 0x70 there.
std::vector<CodecCase> codec_cases() {
    // A retransmit of one seq has no list and puts it in the header, while two seqs become the
    // pairs (5, 5) and (7, 7), 8 bytes more: 0x18. The ping whose last field is true declares
    // length 0 though it has 21 bytes, and must decode back with that flag set.
    return {
        {"are-you-there",
         {{0, client_id, {}}, packet::AreYouThere{}},
         "10 00 00 00 03 00 00 00 0C 7F C3 51 00 00 00 00"},
        {"I-am-here", {down(0), packet::IAmHere{}}, join({"10 00 00 00 04 00 00 00", to_client})},
        {"are-you-ready", {up(1), packet::Ready{}}, join({"10 00 00 00 06 00 01 00", to_radio})},
        {"disconnect", {up(0), packet::Disconnect{}}, join({"10 00 00 00 05 00 00 00", to_radio})},
        {"idle", {up(0x2A), packet::Idle{}}, join({"10 00 00 00 00 00 2A 00", to_radio})},
        {"retransmit one",
         {up(0x1234), packet::Retransmit{{0x1234}}},
         join({"10 00 00 00 01 00 34 12", to_radio})},
        {"retransmit list",
         {up(0), packet::Retransmit{{5, 7}}},
         join({"18 00 00 00 01 00 00 00", to_radio, "05 00 05 00 07 00 07 00"})},
        {"ping request",
         {up(3), packet::Ping{false, 0x12345678, false}},
         join({"15 00 00 00 07 00 03 00", to_radio, "00 78 56 34 12"})},
        {"radio's ping reply, length 0",
         {down(9), packet::Ping{true, 0xAABBCCDD, true}},
         join({"00 00 00 00 07 00 09 00", to_client, "01 DD CC BB AA"})},
        {"open",
         {up(2), packet::OpenClose{1, packet::open_magic}},
         join({"16 00 00 00 00 00 02 00", to_radio, "C0 01 00 00 01 04"})},
        {"close",
         {up(9), packet::OpenClose{0x0102, packet::close_magic}},
         join({"16 00 00 00 00 00 09 00", to_radio, "C0 01 00 01 02 00"})},
        {"CI-V data",
         {up(3), packet::CivData{2, {0xFE, 0xFE, 0xA4, 0xE0, 0x03, 0xFD}}},
         join({"1B 00 00 00 00 00 03 00", to_radio, "C1 06 00 00 02 FE FE A4 E0 03 FD"})},
        {"login",
         {up(1),
          packet::Login{auth(AuthDirection::Request, AuthKind::Login, 0, Token{}),
                        encode_credential("beer"), encode_credential("beerbeer"), "icom-pc"}},
         join({"80 00 00 00 00 00 01 00", to_radio,
               "00 00 00 70 01 00 00 00 00 00 AB CD 00 00 00 00 00x16 00x16",
               "2B 3F 55 5C 00x12 2B 3F 55 5C 3F 25 77 58 00x8 \"icom-pc\" 00x9 00x16"})},
        {"login refused",
         {down(1), packet::LoginReply{auth(AuthDirection::Reply, AuthKind::Login, 0, Token{}, {},
                                           bad_credentials_error),
                                      "FTTH"}},
         join({"60 00 00 00 00 00 01 00", to_client,
               "00 00 00 50 02 00 00 00 00 00 AB CD 00 00 00 00 00x16",
               "FF FF FF FE 00x12 \"FTTH\" 00x12 00x16"})},
        {"login accepted",
         {down(1), packet::LoginReply{auth(AuthDirection::Reply, AuthKind::Login, 0), "FTTH"}},
         join({"60 00 00 00 00 00 01 00", to_client,
               "00 00 00 50 02 00 00 00 00 00 AB CD 01 02 03 04 00x16 00x16",
               "\"FTTH\" 00x12 00x16"})},
        {"token ack",
         {up(2), packet::TokenPacket{auth(AuthDirection::Request, AuthKind::TokenAck, 1)}},
         join({"40 00 00 00 00 00 02 00", to_radio,
               "00 00 00 30 01 02 00 01 00 00 AB CD 01 02 03 04 00x16 00x16"})},
        {"token renew reply",
         {down(7), packet::TokenPacket{auth(AuthDirection::Reply, AuthKind::TokenRenew, 5)}},
         join({"40 00 00 00 00 00 07 00", to_client,
               "00 00 00 30 02 05 00 05 00 00 AB CD 01 02 03 04 00x16 00x16"})},
        {"token remove",
         {up(8), packet::TokenPacket{auth(AuthDirection::Request, AuthKind::TokenRemove, 6)}},
         join({"40 00 00 00 00 00 08 00", to_radio,
               "00 00 00 30 01 01 00 06 00 00 AB CD 01 02 03 04 00x16 00x16"})},
        {"capabilities",
         {down(2), packet::Capabilities{auth(AuthDirection::Reply, AuthKind::TokenAck, 1),
                                        {ic7610_record()}}},
         join({"A8 00 00 00 00 00 02 00", to_client,
               "00 00 00 98 02 02 00 01 00 00 AB CD 01 02 03 04 00x16 00x16 00 01", record_hex})},
        {"radio conninfo, busy",
         {down(3),
          packet::RadioConnInfo{auth(AuthDirection::RadioInfo, AuthKind::Login, 0, token, mac_guid),
                                "IC-7610",
                                true,
                                "icom-pc",
                                {0xC0, 0xA8, 0x03, 0x03}}},
         join({"90 00 00 00 00 00 03 00", to_client,
               "00 00 00 80 03 00 00 00 00 00 AB CD 01 02 03 04", mac_guid_hex,
               "00x16 \"IC-7610\" 00x25 01 00 00 00 \"icom-pc\" 00x9 00x16 C0 A8 03 03 00x8"})},
        {"client conninfo",
         {up(4), stream_request()},
         join({"90 00 00 00 00 00 04 00", to_radio,
               "00 00 00 80 01 03 00 02 00 00 AB CD 01 02 03 04", mac_guid_hex,
               "00x16 \"IC-7610\" 00x25 2B 3F 55 5C 00x12 01 01 04 04 00 00 BB 80 00 00 BB 80",
               "00 00 C3 52 00 00 C3 53 00 00 00 96 01 00x7"})},
        {"status with the ports",
         {down(5),
          packet::Status{auth(AuthDirection::Reply, AuthKind::ConnInfo, 2), false, 50002, 50003}},
         join({"50 00 00 00 00 00 05 00", to_client,
               "00 00 00 40 02 03 00 02 00 00 AB CD 01 02 03 04 00x16 00x16",
               "00 00 C3 52 00 00 C3 53 00x8"})},
    };
}

} // namespace

TEST(NetworkPacketCodec, EveryPacketEncodesToItsLayoutAndDecodesBack) {
    for (const auto& c : codec_cases()) {
        SCOPED_TRACE(c.name);
        const auto bytes = packet_bytes(c.bytes);
        EXPECT_EQ(encode_packet(c.packet), bytes);
        // Decodes the bytes from the table and not the encoder's output, so a mistake made alike
        // in both directions cannot cancel out.
        const auto decoded = decode_packet(bytes);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, c.packet);
    }
}

TEST(NetworkPacketCodec, ListRequestsReadEachPairAsARangeWhateverLengthTheyDeclare) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::uint16_t> wanted;
    };
    // A pair is a first and a last seq, both included, and may pass the top of 16 bits: (0xFFFE,
    // 1) gives 0xFFFE, 0xFFFF, 0 and 1, listed in numeric order. The third case declares 0x18 = 24
    // bytes but has 20, and its one pair is still read. From 0 to 0x1000 is too wide to fill in,
    // so only the two ends are asked for.
    const std::vector<Case> cases{
        {"three (s, s) pairs, 0x1C long",
         join({"1C 00 00 00 01 00 00 00", to_client, "05 00 05 00 09 00 09 00 0B 00 0B 00"}),
         {5, 9, 11}},
        {"a range of four",
         join({"14 00 00 00 01 00 00 00", to_client, "FE FF 01 00"}),
         {0, 1, 0xFFFE, 0xFFFF}},
        {"one pair declaring 0x18",
         join({"18 00 00 00 01 00 00 00", to_client, "10 00 12 00"}),
         {0x10, 0x11, 0x12}},
        {"a pair too wide is its two ends",
         join({"14 00 00 00 01 00 00 00", to_client, "00 00 00 10"}),
         {0, 0x1000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = decode_packet(packet_bytes(c.bytes));
        ASSERT_TRUE(decoded.has_value());
        const auto* request = std::get_if<packet::Retransmit>(&decoded->body);
        ASSERT_NE(request, nullptr);
        // Vectors are compared, so the order of the seqs counts as well as their values.
        EXPECT_EQ(request->seqs, c.wanted);
    }
}

TEST(NetworkPacketCodec, MalformedShortAndOversizedPacketsAreDropped) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // 0x05DD is 1501, and 16 + 1485 is 1501 too: the declared length is right, so only the size
    // can have it refused.
    const std::string oversized = join({"DD 05 00 00 00 00 01 00", to_client, "00x1485"});
    // Most cases break one rule and keep the rest right, so that the rule named is the one tested.
    // The list cut mid-pair, for instance, declares 0x16 = 22 bytes and has them, but the 6 after
    // the header do not divide into pairs of 4.
    const std::vector<Case> cases{
        {"shorter than a header", "10 00 00 00 03 00 00 00 0C 7F C3 51 00 00 00"},
        {"oversized", oversized},
        {"length field disagrees", join({"12 00 00 00 00 00 01 00", to_client, "00"})},
        {"are-you-there too long", join({"14 00 00 00 03 00 00 00", to_radio, "00 00 00 00"})},
        {"unknown type", join({"10 00 00 00 02 00 00 00", to_radio})},
        {"ping too short", join({"14 00 00 00 07 00 03 00", to_radio, "00 78 56 34"})},
        {"ping with neither request nor reply",
         join({"15 00 00 00 07 00 03 00", to_radio, "02 78 56 34 12"})},
        {"ping declaring another length",
         join({"16 00 00 00 07 00 03 00", to_radio, "00 78 56 34 12"})},
        {"CI-V count disagrees",
         join({"1B 00 00 00 00 00 03 00", to_radio, "C1 07 00 00 02 FE FE A4 E0 03 FD"})},
        {"retransmit list cut mid-pair",
         join({"16 00 00 00 01 00 00 00", to_radio, "05 00 05 00 07 00"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing at all comes back for these, unlike the packets of the next test, which decode
        // as OtherData.
        EXPECT_FALSE(decode_packet(packet_bytes(c.bytes)).has_value());
    }
}

TEST(NetworkPacketCodec, ControlPacketsOfAWrongShapeAreNotTakenForWhatTheyImitate) {
    // A capabilities packet counting two radios with one record, a status one byte short with
    // a payload size to match, a login reply whose payload size is wrong: each is at most
    // data of no known kind.
    const std::vector<std::string> cases{
        join({"A8 00 00 00 00 00 02 00", to_client,
              "00 00 00 98 02 02 00 01 00 00 AB CD 01 02 03 04 00x16 00x16 00 02", record_hex}),
        join({"4F 00 00 00 00 00 05 00", to_client,
              "00 00 00 3F 02 03 00 02 00 00 AB CD 01 02 03 04 00x16 00x16 00 00 C3 52 00 00 C3 "
              "53 00x7"}),
        join({"60 00 00 00 00 00 01 00", to_client,
              "00 00 00 40 02 00 00 00 00 00 AB CD 00 00 00 00 00x16 00x16 00x16 00x16"}),
    };
    for (const auto& bytes : cases) {
        SCOPED_TRACE(bytes);
        const auto decoded = decode_packet(packet_bytes(bytes));
        // The header is sound and its length agrees, so a packet does come back; only its body
        // stays unrecognised.
        ASSERT_TRUE(decoded.has_value());
        EXPECT_TRUE(std::holds_alternative<packet::OtherData>(decoded->body));
    }
}
