/*
 * Keeps one numbered packet stream whole in both directions. Outgoing tracked packets take the
 * next seq and stay in a bounded history that answers the peer's retransmit requests; incoming
 * ones are compared with the highest seq received, and the seqs skipped wait in a map until they
 * arrive or tick() gives them up. The owner passes packets to receive() and sends what lands in
 * the outbox. Timed work starts with go_live(), after which next_deadline() tells when tick() is
 * next needed.
 */
#include "comm/network/stream_channel.h"

#include <algorithm>

#include "comm/network/packet_codec.h"

namespace kovarel::net {
namespace {

// Milliseconds since the stream went live: the ping's data, echoed by the peer.
std::uint32_t uptime_ms(ChannelTime since, ChannelTime now) {
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<milliseconds>(now - since).count());
}

} // namespace

StreamChannel::StreamChannel(PeerId own_id, ChannelTiming timing)
    : own_id_(own_id), timing_(timing) {}

Packet StreamChannel::make(PacketBody body, std::uint16_t seq) const {
    return Packet{{seq, own_id_, peer_id_.value_or(PeerId{})}, std::move(body)};
}

std::uint16_t StreamChannel::send_tracked(PacketBody body, ChannelTime now,
                                          std::vector<Bytes>& outbox) {
    const std::uint16_t seq = next_seq_++;
    Bytes bytes = encode_packet(make(std::move(body), seq));
    // Copied before the move below: the history keeps the encoded bytes, so a resend is identical
    // to the first send.
    outbox.push_back(bytes);
    sent_.emplace_back(seq, std::move(bytes));
    while (sent_.size() > timing_.sent_kept) {
        // Zeroed before it is dropped, as in forget_sent(), since a kept packet may hold
        // credentials.
        std::fill(sent_.front().second.begin(), sent_.front().second.end(), 0);
        sent_.pop_front();
    }
    last_tracked_sent_ = now;
    return seq;
}

void StreamChannel::send_untracked(PacketBody body, std::uint16_t seq,
                                   std::vector<Bytes>& outbox) const {
    Packet packet = make(std::move(body), seq);
    if (auto* ping = std::get_if<packet::Ping>(&packet.body))
        ping->zero_length = timing_.ping_length_zero;
    outbox.push_back(encode_packet(packet));
}

void StreamChannel::forget_sent(std::uint16_t seq) {
    for (auto& [kept_seq, bytes] : sent_)
        if (kept_seq == seq) std::fill(bytes.begin(), bytes.end(), 0);
    std::erase_if(sent_, [seq](const auto& kept) { return kept.first == seq; });
}

void StreamChannel::go_live(ChannelTime now) {
    // A second call changes nothing, so the uptime sent in pings keeps its origin.
    if (live_) return;
    live_ = true;
    live_since_ = now;
    last_tracked_sent_ = now;
    last_ping_sent_ = now - timing_.ping_interval; // the first ping goes out at once
}

std::optional<PacketBody> StreamChannel::receive(const Packet& packet, ChannelTime now,
                                                 std::vector<Bytes>& outbox) {
    last_heard_ = now;
    if (const auto* ping = std::get_if<packet::Ping>(&packet.body)) {
        // The answer carries the ping's own seq and data and leaves next_ping_ alone; a reply to
        // our own ping only renews last_heard_.
        if (!ping->reply) send_untracked(packet::Ping{true, ping->data}, packet.header.seq, outbox);
        return std::nullopt;
    }
    if (const auto* request = std::get_if<packet::Retransmit>(&packet.body)) {
        resend(request->seqs, outbox);
        return std::nullopt;
    }
    if (!is_tracked(packet.body)) return packet.body;
    bool fresh = false;
    track(packet.header.seq, now, outbox, fresh);
    // An idle is dropped only after track() has seen its seq, so it can still fill or reveal a
    // gap.
    if (!fresh || std::holds_alternative<packet::Idle>(packet.body)) return std::nullopt;
    return packet.body;
}

void StreamChannel::track(std::uint16_t seq, ChannelTime now, std::vector<Bytes>& outbox,
                          bool& fresh) {
    // Each side's tracked seqs start at 0 or 1: a first packet numbered higher means the ones
    // before it were lost, and they are asked for like any gap.
    if (!highest_received_) {
        if (seq == 0) {
            highest_received_ = seq;
            fresh = true;
            return;
        }
        // As if 0 had come: a first seq of 1 leaves no gap, a first seq of 3 asks for 1 and 2.
        highest_received_ = 0;
    }
    // Modulo 65536, so the wrap needs no special case: after 65534, seq 1 is 3 ahead with 65535
    // and 0 missing, while 65533 gives 65535 and counts as behind.
    const auto ahead = static_cast<std::uint16_t>(seq - *highest_received_);
    if (ahead == 0 || ahead >= 0x8000) { // at or behind the highest: a gap filled, or again
        // Only a seq still awaited is fresh; one already received or given up counts as a
        // duplicate and does not reach the owner.
        fresh = missing_.erase(seq) > 0;
        if (fresh)
            ++counters_.recovered;
        else
            ++counters_.duplicates;
        return;
    }
    fresh = true;
    const std::size_t gap = ahead - 1u;
    highest_received_ = seq;
    if (gap == 0) return;
    // With the default of 50, 48 seqs missing and a gap of 2 are still asked for; a gap of 3 drops
    // them all. The packet itself stays fresh.
    if (gap + missing_.size() > timing_.longest_gap) {
        // Too much to ask for: the link was gone a while. Start again from here.
        counters_.lost += missing_.size() + gap;
        missing_.clear();
        ++counters_.resets;
        return;
    }
    std::vector<std::uint16_t> wanted;
    for (std::size_t i = gap; i >= 1; --i) {
        const auto missing_seq = static_cast<std::uint16_t>(seq - i);
        missing_[missing_seq] = Missing{now, 1};
        wanted.push_back(missing_seq);
    }
    ask(wanted, outbox);
}

void StreamChannel::ask(const std::vector<std::uint16_t>& seqs, std::vector<Bytes>& outbox) {
    if (seqs.empty()) return;
    ++counters_.retransmit_requests;
    send_untracked(packet::Retransmit{seqs}, seqs.front(), outbox);
}

// What the peer asks for is sent again as it was; a seq no longer kept gets an untracked idle
// with that seq, so that the peer stops asking for it.
void StreamChannel::resend(const std::vector<std::uint16_t>& seqs, std::vector<Bytes>& outbox) {
    for (const auto seq : seqs) {
        const auto kept = std::find_if(sent_.begin(), sent_.end(),
                                       [seq](const auto& entry) { return entry.first == seq; });
        if (kept != sent_.end()) {
            outbox.push_back(kept->second);
            ++counters_.retransmitted;
        } else {
            Packet idle = make(packet::Idle{}, seq);
            outbox.push_back(encode_packet(idle));
        }
    }
}

void StreamChannel::tick(ChannelTime now, std::vector<Bytes>& outbox) {
    if (!live_) return;
    if (now - last_ping_sent_ >= timing_.ping_interval) {
        send_untracked(packet::Ping{false, uptime_ms(live_since_, now)}, next_ping_++, outbox);
        last_ping_sent_ = now;
    }
    if (now - last_tracked_sent_ >= timing_.idle_after) send_tracked(packet::Idle{}, now, outbox);

    std::vector<std::uint16_t> again;
    for (auto it = missing_.begin(); it != missing_.end();) {
        auto& entry = it->second;
        if (now - entry.asked < timing_.retransmit_interval) {
            // With the defaults and a tick at each deadline, a seq is asked for at 0, 100, 200 and
            // 300 ms and given up at 400.
            ++it;
        } else if (entry.tries >= timing_.retransmit_tries) {
            ++counters_.lost;
            it = missing_.erase(it);
        } else {
            ++entry.tries;
            entry.asked = now;
            again.push_back(it->first);
            ++it;
        }
    }
    ask(again, outbox);
}

ChannelTime StreamChannel::next_deadline() const {
    if (!live_) return ChannelTime::max();
    ChannelTime next =
        std::min(last_ping_sent_ + timing_.ping_interval, last_tracked_sent_ + timing_.idle_after);
    // Entries out of tries count too, since tick() must still run to give them up.
    for (const auto& [seq, entry] : missing_)
        next = std::min(next, entry.asked + timing_.retransmit_interval);
    return next;
}

} // namespace kovarel::net
