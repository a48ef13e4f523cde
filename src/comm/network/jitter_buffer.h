#pragma once
// The received audio between the network and the sound card. Packets are put in their place by
// the audio stream's send seq, whatever order they arrive in, so a reordered or retransmitted
// packet plays where it belongs; the sound card takes bytes at its own pace. Playing starts
// once the target depth is buffered; a packet still missing when its turn comes is played as
// silence and counted lost, one arriving after that counted late. The depth is bounded: beyond
// the limit (a stall's backlog, or a sound card slower than the radio's clock) the oldest audio
// is dropped back to the target. Pure, no clock: the caller's pace is the time.
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <span>
#include <vector>

#include "comm/network/audio_format.h"

namespace kovarel::net {

inline constexpr std::chrono::milliseconds jitter_target{60};
inline constexpr std::chrono::milliseconds jitter_limit{200};

struct JitterCounters {
    std::uint64_t played_packets = 0;
    std::uint64_t lost_packets = 0; // played as silence
    std::uint64_t lost_bytes = 0;
    std::uint64_t late_packets = 0; // arrived after their turn
    std::uint64_t duplicates = 0;
    std::uint64_t dropped_bytes = 0; // beyond the limit, back to the target
    std::uint64_t underruns = 0;     // nothing left to play: waiting for the target again
};

class JitterBuffer {
  public:
    explicit JitterBuffer(AudioFormat format, std::chrono::milliseconds target = jitter_target,
                          std::chrono::milliseconds limit = jitter_limit);

    void push(std::uint16_t send_seq, std::span<const std::uint8_t> bytes);
    // Fills `out` whole: the audio in order, silence (in the codec) where there is none yet.
    void pull(std::span<std::uint8_t> out);

    // What is buffered ahead of the sound card, in bytes and in time.
    std::size_t depth_bytes() const { return buffered_ - offset_; }
    std::chrono::milliseconds depth() const;
    bool playing() const { return playing_; }
    const JitterCounters& counters() const { return counters_; }
    const AudioFormat& format() const { return format_; }

  private:
    std::int64_t unwrap(std::uint16_t seq) const;
    std::size_t missing_size(std::int64_t seq) const;
    void drop_beyond_limit();
    void remember_gone(std::int64_t seq);

    AudioFormat format_;
    std::size_t target_bytes_;
    std::size_t limit_bytes_;
    std::vector<std::size_t> chunk_sizes_;
    std::uint8_t silence_byte_; // µ-law's zero is FF
    std::map<std::int64_t, std::vector<std::uint8_t>> pending_;
    std::deque<std::int64_t> gone_; // recently played as silence or dropped, for "late"
    bool started_ = false;
    bool playing_ = false;
    bool ever_played_ = false;
    std::int64_t next_ = 0;        // the seq the sound card gets next
    std::size_t offset_ = 0;       // bytes of it already given
    std::size_t buffered_ = 0;     // bytes in pending_
    std::int64_t last_chunk_ = -1; // a seq known to end a frame, when frames take several
    std::size_t last_played_size_ = 0;
    bool current_silent_ = false; // the packet at next_ is silence put in for a missing one
    JitterCounters counters_;
};

} // namespace kovarel::net
