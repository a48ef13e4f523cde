#pragma once
// The audio stream's sample formats: the codec byte and rate asked for in the conninfo, what a
// 20 ms frame of them weighs, how a frame is cut into packets, and the samples turned into
// 16-bit linear PCM for the sound card (and back, for what is sent).
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kovarel::net {

// Mono only: the radios refuse a stereo TX codec, and the console plays one channel.
enum class AudioCodec : std::uint8_t {
    Ulaw = 0x01,  // G.711 µ-law, 8 bits
    Pcm16 = 0x04, // linear, 16 bits little-endian
};

inline constexpr std::uint32_t audio_rates[] = {8000, 16000, 24000, 48000};
inline constexpr std::uint32_t frame_ms = 20;
// The largest audio payload one packet carries; a longer frame goes out in several.
inline constexpr std::size_t audio_chunk_limit = 1364;
// The radio keeps this much of our TX audio before it plays it; far more and it stops taking it.
inline constexpr std::uint32_t tx_buffer_ms = 150;
inline constexpr std::uint32_t tx_buffer_ceiling_ms = 300;

struct AudioFormat {
    AudioCodec codec = AudioCodec::Pcm16;
    std::uint32_t rate = 16000;
    friend bool operator==(const AudioFormat&, const AudioFormat&) = default;
};

std::optional<AudioCodec> codec_from_byte(std::uint8_t byte);
bool is_audio_rate(std::uint32_t rate);
std::size_t bytes_per_sample(AudioCodec codec);
// Bytes of the codec per second and per 20 ms frame.
std::uint32_t bytes_per_second(AudioFormat format);
std::size_t frame_bytes(AudioFormat format);
// The sizes of the packets one frame is sent in: 1364 each, then what is left.
std::vector<std::size_t> chunk_sizes(AudioFormat format);

std::int16_t ulaw_to_linear(std::uint8_t code);
std::uint8_t linear_to_ulaw(std::int16_t sample);

// The codec's bytes as samples (a trailing odd byte of PCM16 is dropped), and samples as bytes.
std::vector<std::int16_t> decode_samples(AudioCodec codec, std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> encode_samples(AudioCodec codec, std::span<const std::int16_t> samples);

} // namespace kovarel::net
