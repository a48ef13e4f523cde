#pragma once
// Where the network session's thread meets the sound card's: the received audio through the
// jitter buffer to the output device, and the captured audio, cut in 20 ms frames, to the
// session, only while the console transmits. Shared by the session thread, the playback and
// capture callbacks and the console's window (its figures); every call takes the lock.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "comm/network/audio_format.h"
#include "comm/network/jitter_buffer.h"
#include "comm/network/rx_rate_meter.h"
#include "comm/transmit_gate.h"
#include "platform/audio/mono_sound_streams.h"

namespace kovarel::net {

struct NetworkAudioFigures {
    std::optional<std::uint32_t> measured_rx_rate; // bytes per second, once measured
    std::uint32_t expected_rx_rate = 0;
    bool rate_mismatch = false;
    std::chrono::milliseconds jitter_depth{0};
    JitterCounters jitter;
    float rx_level = 0; // peak of the last audio played, 0..1, before the volume
    float tx_level = 0; // peak of the last frame captured while keyed
    std::uint64_t tx_frames_sent = 0;
    std::uint64_t tx_frames_dropped = 0; // the session did not take them in time
    std::uint64_t captured_unkeyed = 0;  // samples captured while not transmitting, discarded
    // How long the packets received lately wait before the sound card takes them: the audio
    // ahead of each when it arrived. Empty before any.
    std::optional<std::chrono::milliseconds> queue_p50;
    std::optional<std::chrono::milliseconds> queue_p95;
};

class NetworkAudio final : public MonoSoundStreams {
  public:
    // Frames waiting for the session beyond this (200 ms) are dropped, oldest first.
    static constexpr std::size_t tx_queue_limit = 10;

    NetworkAudio(AudioFormat rx, AudioFormat tx, std::shared_ptr<const TransmitGate> gate);

    const AudioFormat& rx_format() const { return rx_format_; }
    const AudioFormat& tx_format() const { return tx_format_; }
    std::uint32_t play_rate() const override { return rx_format_.rate; }
    std::uint32_t capture_rate() const override { return tx_format_.rate; }
    std::uint32_t frame_length_ms() const override { return frame_ms; }

    // The session's side.
    void received(std::uint16_t send_seq, std::span<const std::uint8_t> bytes,
                  std::chrono::steady_clock::time_point now);
    // Frames in the TX codec, each 20 ms; none, and the queue emptied, when not transmitting.
    std::vector<std::vector<std::uint8_t>> take_tx_frames();
    // Called when a frame is ready to send, so the session's wait ends.
    void set_ring(std::function<void()> ring);

    // The output device's side: mono samples at the RX rate, volume and mute applied.
    void play(std::span<std::int16_t> out) override;
    void set_volume(float volume); // 0..1
    void set_muted(bool muted);

    // The capture device's side: mono samples at the TX rate.
    void captured(std::span<const std::int16_t> samples) override;

    // A sound sent instead of the capture (the call beacon's), mono at the TX rate: while it
    // lasts the capture is ignored, and the session takes it in 20 ms frames on its own clock,
    // only while keyed (it waits, unkeyed, where it was).
    void start_tx_sound(std::vector<std::int16_t> samples);
    void stop_tx_sound();
    bool tx_sound_active() const;
    // The session's side: the sound's frames due by `now`, queued for take_tx_frames().
    void advance_tx_sound(std::chrono::steady_clock::time_point now);
    // When the sound's next frame is due, while it is being sent.
    std::optional<std::chrono::steady_clock::time_point> next_tx_sound_frame() const;

    NetworkAudioFigures figures(std::chrono::steady_clock::time_point now) const;

  private:
    // Under the lock: forgets what belongs to an earlier keying; false while not keyed.
    bool keyed_now();

    AudioFormat rx_format_;
    AudioFormat tx_format_;
    std::shared_ptr<const TransmitGate> gate_;
    mutable std::mutex mutex_;
    JitterBuffer jitter_;
    RxRateMeter rate_;
    std::vector<std::uint8_t> play_bytes_;
    float volume_ = 1.0f;
    bool muted_ = false;
    std::vector<std::int16_t> capture_frame_;
    std::deque<std::vector<std::uint8_t>> tx_queue_;
    std::uint32_t tx_keying_ = 0; // the gate's keying the queue and the frame under way belong to
    std::vector<std::int16_t> tx_sound_;
    std::size_t tx_sound_at_ = 0;
    std::optional<std::chrono::steady_clock::time_point> tx_sound_clock_;
    std::function<void()> ring_;
    float rx_level_ = 0;
    float tx_level_ = 0;
    std::uint64_t tx_frames_sent_ = 0;
    std::uint64_t tx_frames_dropped_ = 0;
    std::uint64_t captured_unkeyed_ = 0;
    static constexpr std::size_t queue_samples_kept = 1024;
    std::vector<std::uint16_t> queue_ms_; // a ring of the last waits, in ms
    std::size_t queue_next_ = 0;
};

} // namespace kovarel::net
