#include "comm/network/jitter_buffer.h"

#include <algorithm>

namespace kovarel::net {
namespace {

constexpr std::size_t gone_remembered = 256;

std::size_t bytes_for(AudioFormat format, std::chrono::milliseconds span) {
    const auto bytes = static_cast<std::size_t>(bytes_per_second(format)) *
                       static_cast<std::size_t>(span.count()) / 1000;
    return bytes - bytes % bytes_per_sample(format.codec);
}

} // namespace

JitterBuffer::JitterBuffer(AudioFormat format, std::chrono::milliseconds target,
                           std::chrono::milliseconds limit)
    : format_(format), target_bytes_(bytes_for(format, target)),
      limit_bytes_(std::max(bytes_for(format, limit), bytes_for(format, target))),
      chunk_sizes_(chunk_sizes(format)),
      silence_byte_(format.codec == AudioCodec::Ulaw ? linear_to_ulaw(0) : 0) {}

std::chrono::milliseconds JitterBuffer::depth() const {
    return std::chrono::milliseconds{depth_bytes() * 1000 / bytes_per_second(format_)};
}

// Seqs are 16 bits and wrap; each is read as the nearest to the playing point.
std::int64_t JitterBuffer::unwrap(std::uint16_t seq) const {
    const auto delta = static_cast<std::int16_t>(seq - static_cast<std::uint16_t>(next_));
    return next_ + delta;
}

// A frame longer than one packet goes in 1364-byte packets and a shorter last one; once a last
// one has been seen, the size of any missing packet follows from its place in the frame.
std::size_t JitterBuffer::missing_size(std::int64_t seq) const {
    const auto count = static_cast<std::int64_t>(chunk_sizes_.size());
    if (count == 1 || last_chunk_ < 0)
        return last_played_size_ != 0 ? last_played_size_ : chunk_sizes_.front();
    const auto place = ((seq - last_chunk_ + count - 1) % count + count) % count;
    return chunk_sizes_[static_cast<std::size_t>(place)];
}

void JitterBuffer::remember_gone(std::int64_t seq) {
    gone_.push_back(seq);
    if (gone_.size() > gone_remembered) gone_.pop_front();
}

void JitterBuffer::push(std::uint16_t send_seq, std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    if (!started_) {
        started_ = true;
        next_ = send_seq;
    }
    const auto seq = unwrap(send_seq);
    const bool gone = std::find(gone_.begin(), gone_.end(), seq) != gone_.end();
    // Before playing starts, a packet overtaken by the first one still has its place.
    if (!ever_played_ && seq < next_ && !gone) next_ = seq;
    if (seq < next_ || (seq == next_ && offset_ > 0)) {
        if (gone)
            ++counters_.late_packets;
        else
            ++counters_.duplicates;
        return;
    }
    if (pending_.contains(seq)) {
        ++counters_.duplicates;
        return;
    }
    if (chunk_sizes_.size() > 1 && bytes.size() == chunk_sizes_.back()) last_chunk_ = seq;
    pending_.emplace(seq, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    buffered_ += bytes.size();
    drop_beyond_limit();
}

// The oldest audio goes first, whole packets, and the playing point moves past it, until the
// depth is back at the target: stale audio is not worth its delay.
void JitterBuffer::drop_beyond_limit() {
    if (depth_bytes() <= limit_bytes_) return;
    while (depth_bytes() > target_bytes_ && !pending_.empty()) {
        auto first = pending_.begin();
        for (auto seq = next_; seq < first->first; ++seq)
            remember_gone(seq);
        counters_.dropped_bytes += first->second.size() - (first->first == next_ ? offset_ : 0);
        buffered_ -= first->second.size();
        remember_gone(first->first);
        next_ = first->first + 1;
        offset_ = 0;
        pending_.erase(first);
    }
}

void JitterBuffer::pull(std::span<std::uint8_t> out) {
    std::size_t filled = 0;
    const auto silence = [&] {
        std::fill(out.begin() + static_cast<std::ptrdiff_t>(filled), out.end(), silence_byte_);
    };
    if (!playing_) {
        if (depth_bytes() < target_bytes_ || pending_.empty()) {
            silence();
            return;
        }
        // Playing starts with the first packet held; any before it never came, and went by as
        // the silence of the wait.
        const auto first = pending_.begin()->first;
        for (; ever_played_ && next_ < first; ++next_) {
            ++counters_.lost_packets;
            counters_.lost_bytes += missing_size(next_);
            remember_gone(next_);
        }
        next_ = first;
        playing_ = true;
        ever_played_ = true;
    }
    while (filled < out.size()) {
        auto current = pending_.find(next_);
        if (current == pending_.end()) {
            if (pending_.empty()) {
                // Nothing at all to play: the stream paused or stopped. Build up again.
                playing_ = false;
                ++counters_.underruns;
                silence();
                return;
            }
            // Later audio is here but this packet is not: its time has come, it plays silent.
            const auto size = missing_size(next_);
            ++counters_.lost_packets;
            counters_.lost_bytes += size;
            remember_gone(next_);
            current = pending_.emplace(next_, std::vector<std::uint8_t>(size, silence_byte_)).first;
            buffered_ += size;
            current_silent_ = true;
        }
        auto& bytes = current->second;
        const auto take = std::min(bytes.size() - offset_, out.size() - filled);
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset_), take,
                    out.begin() + static_cast<std::ptrdiff_t>(filled));
        filled += take;
        offset_ += take;
        if (offset_ == bytes.size()) {
            if (!current_silent_) ++counters_.played_packets;
            current_silent_ = false;
            last_played_size_ = bytes.size();
            buffered_ -= bytes.size();
            pending_.erase(current);
            ++next_;
            offset_ = 0;
        }
    }
}

} // namespace kovarel::net
