/*
 * Carries audio both ways between the radio's packets and the sound card. Received packets go into
 * the jitter buffer, from which play() draws decoded, volume-scaled samples. Outgoing audio,
 * either captured or a prepared sound, is cut into encoded frames in one bounded queue that
 * take_tx_frames empties. The transmit gate is consulted both when frames are made and when they
 * are taken, so a release discards what is still queued. The mutex guards the state shared by
 * these calls.
 */
#include "comm/network/network_audio.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kovarel::net {
namespace {

// Widened to int first, because the magnitude of -32768 doesn't fit in 16 bits; that sample gives
// exactly 1.0.
float peak_of(std::span<const std::int16_t> samples) {
    int peak = 0;
    for (const auto s : samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    return static_cast<float>(peak) / 32768.0f;
}

} // namespace

NetworkAudio::NetworkAudio(AudioFormat rx, AudioFormat tx, std::shared_ptr<const TransmitGate> gate)
    : rx_format_(rx), tx_format_(tx), gate_(std::move(gate)), jitter_(rx),
      rate_(bytes_per_second(rx)) {}

void NetworkAudio::received(std::uint16_t send_seq, std::span<const std::uint8_t> bytes,
                            std::chrono::steady_clock::time_point now) {
    std::lock_guard lock(mutex_);
    rate_.add(bytes.size(), now);
    // Pushed before the depth is read, so the wait includes this packet.
    jitter_.push(send_seq, bytes);
    // Everything ahead of this packet's end plays first, at the rate of the format.
    const auto wait = static_cast<std::uint16_t>(
        std::min<std::size_t>(jitter_.depth_bytes() * 1000 / bytes_per_second(rx_format_), 0xFFFF));
    // Grows until full, then overwrites in a circle. The index advances while filling too, so it
    // is back at 0, the oldest entry, when overwriting starts.
    if (queue_ms_.size() < queue_samples_kept)
        queue_ms_.push_back(wait);
    else
        queue_ms_[queue_next_] = wait;
    queue_next_ = (queue_next_ + 1) % queue_samples_kept;
}

// Call with mutex_ held. Comparing the keying count also catches a release and new key between two
// calls, when the gate reads keyed both times; audio from the earlier keying is dropped then as
// well.
bool NetworkAudio::keyed_now() {
    const bool keyed = gate_->keyed();
    const auto keying = gate_->keyings();
    if (!keyed || keying != tx_keying_) {
        tx_queue_.clear();
        capture_frame_.clear();
        tx_keying_ = keying;
    }
    return keyed;
}

std::vector<std::vector<std::uint8_t>> NetworkAudio::take_tx_frames() {
    std::lock_guard lock(mutex_);
    std::vector<std::vector<std::uint8_t>> frames;
    if (!keyed_now()) return frames;
    frames.assign(std::make_move_iterator(tx_queue_.begin()),
                  std::make_move_iterator(tx_queue_.end()));
    // The frames were moved from, so the emptied elements must go.
    tx_queue_.clear();
    tx_frames_sent_ += frames.size();
    return frames;
}

void NetworkAudio::set_ring(std::function<void()> ring) {
    std::lock_guard lock(mutex_);
    ring_ = std::move(ring);
}

void NetworkAudio::play(std::span<std::int16_t> out) {
    std::lock_guard lock(mutex_);
    play_bytes_.resize(out.size() * bytes_per_sample(rx_format_.codec));
    jitter_.pull(play_bytes_);
    const auto samples = decode_samples(rx_format_.codec, play_bytes_);
    // Measured before volume and mute, so the level shows what the radio sends even when nothing
    // is heard.
    rx_level_ = peak_of(samples);
    const float gain = muted_ ? 0.0f : volume_;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float scaled = i < samples.size() ? static_cast<float>(samples[i]) * gain : 0.0f;
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(scaled, -32768.0f, 32767.0f)));
    }
}

void NetworkAudio::set_volume(float volume) {
    std::lock_guard lock(mutex_);
    volume_ = std::clamp(volume, 0.0f, 1.0f);
}

void NetworkAudio::set_muted(bool muted) {
    std::lock_guard lock(mutex_);
    muted_ = muted;
}

// What is captured before the key or after the release is never framed: the frame under way
// is dropped at the release, so no frame holds sound from both sides of it.
void NetworkAudio::captured(std::span<const std::int16_t> samples) {
    // Copied under the lock but called after it is released, so a callback that comes back into
    // this object doesn't find mutex_ held.
    std::function<void()> ring;
    {
        std::lock_guard lock(mutex_);
        if (!tx_sound_.empty()) return; // the sound is sent instead
        if (!keyed_now()) {
            captured_unkeyed_ += samples.size();
            return;
        }
        // At 16000 samples a second and 20 ms this is 320. Samples short of a frame wait in
        // capture_frame_ for the next call.
        const std::size_t frame_samples = tx_format_.rate * frame_ms / 1000;
        bool framed = false;
        for (const auto s : samples) {
            capture_frame_.push_back(s);
            if (capture_frame_.size() < frame_samples) continue;
            tx_level_ = peak_of(capture_frame_);
            tx_queue_.push_back(encode_samples(tx_format_.codec, capture_frame_));
            capture_frame_.clear();
            framed = true;
            // When the session falls behind, the oldest frame goes, which keeps the delay bounded.
            if (tx_queue_.size() > tx_queue_limit) {
                tx_queue_.pop_front();
                ++tx_frames_dropped_;
            }
        }
        if (framed) ring = ring_;
    }
    if (ring) ring();
}

// Replaces any sound under way. While it lasts captured() discards its input, and the partial
// captured frame is dropped so it can't be joined to later speech.
void NetworkAudio::start_tx_sound(std::vector<std::int16_t> samples) {
    std::lock_guard lock(mutex_);
    tx_sound_ = std::move(samples);
    tx_sound_at_ = 0;
    tx_sound_clock_.reset();
    capture_frame_.clear();
}

// Frames already queued stay there and may still be sent.
void NetworkAudio::stop_tx_sound() {
    std::lock_guard lock(mutex_);
    tx_sound_.clear();
    tx_sound_at_ = 0;
    tx_sound_clock_.reset();
}

// Turns false once the last frame is queued, which can be before it is taken for sending.
bool NetworkAudio::tx_sound_active() const {
    std::lock_guard lock(mutex_);
    return !tx_sound_.empty();
}

// One frame per 20 ms of the session's clock since the sound started being sent; the last one
// padded with silence. Unkeyed, the clock stops with the sound.
void NetworkAudio::advance_tx_sound(std::chrono::steady_clock::time_point now) {
    std::lock_guard lock(mutex_);
    if (tx_sound_.empty()) return;
    if (!keyed_now()) {
        // The position is kept, so a sound interrupted by a release continues from there at the
        // next key.
        tx_sound_clock_.reset();
        return;
    }
    if (!tx_sound_clock_) tx_sound_clock_ = now;
    const std::size_t frame_samples = tx_format_.rate * frame_ms / 1000;
    // Catches up after a late call: the first call queues one frame at once, and one 50 ms later
    // queues those due at 20 and 40 ms, leaving the clock at 60.
    while (tx_sound_at_ < tx_sound_.size() && *tx_sound_clock_ <= now) {
        std::vector<std::int16_t> frame(frame_samples, 0);
        const auto count = std::min(frame_samples, tx_sound_.size() - tx_sound_at_);
        std::copy_n(tx_sound_.begin() + static_cast<std::ptrdiff_t>(tx_sound_at_), count,
                    frame.begin());
        tx_sound_at_ += count;
        tx_level_ = peak_of(frame);
        tx_queue_.push_back(encode_samples(tx_format_.codec, frame));
        if (tx_queue_.size() > tx_queue_limit) {
            tx_queue_.pop_front();
            ++tx_frames_dropped_;
        }
        *tx_sound_clock_ += std::chrono::milliseconds{frame_ms};
    }
    if (tx_sound_at_ >= tx_sound_.size()) {
        tx_sound_.clear();
        tx_sound_clock_.reset();
    }
}

// Empty when there is no sound, when unkeyed, or before the first keyed advance_tx_sound.
std::optional<std::chrono::steady_clock::time_point> NetworkAudio::next_tx_sound_frame() const {
    std::lock_guard lock(mutex_);
    return tx_sound_clock_;
}

NetworkAudioFigures NetworkAudio::figures(std::chrono::steady_clock::time_point now) const {
    std::lock_guard lock(mutex_);
    NetworkAudioFigures f;
    f.measured_rx_rate = rate_.measured(now);
    f.expected_rx_rate = rate_.expected();
    f.rate_mismatch = rate_.mismatch(now);
    f.jitter_depth = jitter_.depth();
    f.jitter = jitter_.counters();
    f.rx_level = rx_level_;
    f.tx_level = tx_level_;
    f.tx_frames_sent = tx_frames_sent_;
    f.tx_frames_dropped = tx_frames_dropped_;
    f.captured_unkeyed = captured_unkeyed_;
    if (!queue_ms_.empty()) {
        // Sorts a copy, as the original's order marks which entry is overwritten next. With 20
        // entries the median is index 10 and the 95th percentile index 19.
        auto sorted = queue_ms_;
        std::sort(sorted.begin(), sorted.end());
        f.queue_p50 = std::chrono::milliseconds{sorted[sorted.size() / 2]};
        f.queue_p95 = std::chrono::milliseconds{sorted[sorted.size() * 95 / 100]};
    }
    return f;
}

} // namespace kovarel::net
