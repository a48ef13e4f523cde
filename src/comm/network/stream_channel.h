#pragma once
// One UDP stream of the radio's protocol, either side of it: the two IDs, the tracked seq and
// the ping counter, the packets sent kept for retransmission, the seqs received and the gaps
// in them, the pings and idle packets that keep the stream alive. The same for the control,
// CI-V and audio streams; what the data packets mean is the owner's business. Pure: every call
// carries the instant, and what is to be sent is appended to an outbox.
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "comm/network/packet_records.h"

namespace kovarel::net {

using ChannelTime = std::chrono::steady_clock::time_point;
using std::chrono::milliseconds;

struct ChannelTiming {
    milliseconds ping_interval{500};
    milliseconds idle_after{100};          // an idle packet when nothing tracked went out this long
    milliseconds retransmit_interval{100}; // a missing seq is asked for again this often
    int retransmit_tries = 4;              // then it is given up, counted lost
    std::size_t sent_kept = 500;           // packets kept for the peer's retransmit requests
    std::size_t longest_gap = 50;          // more missing at once resets the tracking
    bool ping_length_zero = false;         // the radio's habit
};

struct ChannelCounters {
    std::uint64_t retransmit_requests = 0; // requests this side sent
    std::uint64_t retransmitted = 0;       // packets this side sent again when asked
    std::uint64_t recovered = 0;           // missing seqs that arrived after all
    std::uint64_t lost = 0;                // missing seqs given up
    std::uint64_t resets = 0;              // gaps too wide to ask for
    std::uint64_t duplicates = 0;          // tracked packets received twice
};

class StreamChannel {
  public:
    StreamChannel(PeerId own_id, ChannelTiming timing = {});

    PeerId own_id() const { return own_id_; }
    std::optional<PeerId> peer_id() const { return peer_id_; }
    void set_peer_id(PeerId id) { peer_id_ = id; }

    // A tracked packet: the next seq, kept for retransmission.
    std::uint16_t send_tracked(PacketBody body, ChannelTime now, std::vector<Bytes>& outbox);
    // An untracked packet with the seq given.
    void send_untracked(PacketBody body, std::uint16_t seq, std::vector<Bytes>& outbox) const;

    // A packet from the peer (its address and IDs already checked). Answers pings and
    // retransmit requests, tracks seqs and asks for gaps; gives the tracked packet's body when
    // it is new (not a duplicate, not idle), for the owner to act on.
    std::optional<PacketBody> receive(const Packet& packet, ChannelTime now,
                                      std::vector<Bytes>& outbox);

    // Pings, idle packets and repeated retransmit requests due at `now`, once `live`.
    void tick(ChannelTime now, std::vector<Bytes>& outbox);
    // The first instant tick() has something to do.
    ChannelTime next_deadline() const;
    // Pings, idle packets and retransmit requests start; before, only handshakes go out.
    void go_live(ChannelTime now);
    bool live() const { return live_; }

    // Forgets a kept packet (the login, which carries the credentials), zeroing its bytes.
    void forget_sent(std::uint16_t seq);

    std::optional<ChannelTime> last_heard() const { return last_heard_; }
    const ChannelCounters& counters() const { return counters_; }
    std::size_t kept() const { return sent_.size(); }
    std::size_t missing() const { return missing_.size(); }

  private:
    struct Missing {
        ChannelTime asked;
        int tries;
    };
    Packet make(PacketBody body, std::uint16_t seq) const;
    void track(std::uint16_t seq, ChannelTime now, std::vector<Bytes>& outbox, bool& fresh);
    void resend(const std::vector<std::uint16_t>& seqs, std::vector<Bytes>& outbox);
    void ask(const std::vector<std::uint16_t>& seqs, std::vector<Bytes>& outbox);

    PeerId own_id_;
    std::optional<PeerId> peer_id_;
    ChannelTiming timing_;
    bool live_ = false;
    std::uint16_t next_seq_ = 1;
    std::uint16_t next_ping_ = 1;
    ChannelTime live_since_{};
    ChannelTime last_tracked_sent_{};
    ChannelTime last_ping_sent_{};
    std::optional<ChannelTime> last_heard_;
    std::deque<std::pair<std::uint16_t, Bytes>> sent_;
    std::optional<std::uint16_t> highest_received_;
    std::map<std::uint16_t, Missing> missing_;
    ChannelCounters counters_;
};

} // namespace kovarel::net
