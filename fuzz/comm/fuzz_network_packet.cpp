// Feeds arbitrary datagrams through the network packet decoder and a stream's tracking, as the
// session does: what decodes must encode back to a datagram that decodes the same, and the
// tracking's buffers stay within their bounds whatever seqs arrive.
#include <cstddef>
#include <cstdint>

#include "comm/network/packet_codec.h"
#include "comm/network/stream_channel.h"

namespace {

bool same_body(const kovarel::net::PacketBody& a, const kovarel::net::PacketBody& b) {
    using namespace kovarel::net;
    if (const auto* ra = std::get_if<packet::Retransmit>(&a)) {
        const auto* rb = std::get_if<packet::Retransmit>(&b);
        return rb && ra->seqs == rb->seqs;
    }
    return a == b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kovarel::net;
    static StreamChannel channel({0x4B, 0x56, 0x00, 0x01});
    static ChannelTime now{};
    std::vector<Bytes> outbox;
    // The input holds datagrams one after the other, each after its length (two bytes, LE).
    std::size_t at = 0;
    while (at + 2 <= size) {
        const std::size_t length = data[at] | data[at + 1] << 8;
        const std::size_t take = std::min(length, size - at - 2);
        const std::span<const std::uint8_t> datagram(data + at + 2, take);
        at += 2 + take;
        const auto packet = decode_packet(datagram);
        if (!packet) continue;
        if (!std::holds_alternative<packet::OtherData>(packet->body)) {
            const auto again = decode_packet(encode_packet(*packet));
            if (!again || !same_body(again->body, packet->body)) __builtin_trap();
        }
        now += std::chrono::milliseconds(datagram.empty() ? 1 : datagram[0] % 200);
        channel.receive(*packet, now, outbox);
        channel.tick(now, outbox);
        if (channel.missing() > 50 || channel.kept() > 500) __builtin_trap();
        for (const auto& sent : outbox)
            if (sent.size() > longest_packet) __builtin_trap();
        outbox.clear();
    }
    return 0;
}
