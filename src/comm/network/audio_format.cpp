/*
 * Works out the byte sizes of the stream and converts between its bytes and 16-bit samples. The
 * sizes build on each other: bytes per sample gives the byte rate, that gives the frame, and the
 * frame is cut into packets. Decoding and encoding pass a buffer sample by sample through the
 * µ-law pair or the little-endian split, and keep no state between calls.
 */
#include "comm/network/audio_format.h"

#include <algorithm>

namespace kovarel::net {

std::optional<AudioCodec> codec_from_byte(std::uint8_t byte) {
    if (byte == static_cast<std::uint8_t>(AudioCodec::Ulaw)) return AudioCodec::Ulaw;
    if (byte == static_cast<std::uint8_t>(AudioCodec::Pcm16)) return AudioCodec::Pcm16;
    return std::nullopt;
}

bool is_audio_rate(std::uint32_t rate) {
    return std::find(std::begin(audio_rates), std::end(audio_rates), rate) != std::end(audio_rates);
}

std::size_t bytes_per_sample(AudioCodec codec) {
    return codec == AudioCodec::Pcm16 ? 2 : 1;
}

std::uint32_t bytes_per_second(AudioFormat format) {
    return format.rate * static_cast<std::uint32_t>(bytes_per_sample(format.codec));
}

// Multiplies before dividing, so the division drops nothing at the listed rates: µ-law at 8000
// gives 8000 * 20 / 1000 = 160 bytes, PCM16 at 48000 gives 1920.
std::size_t frame_bytes(AudioFormat format) {
    return bytes_per_second(format) * frame_ms / 1000;
}

// A 1920-byte frame becomes 1364 and 556; a 640-byte one stays whole, and an empty frame gives no
// sizes. The limit is even, so a cut never splits a 16-bit sample.
std::vector<std::size_t> chunk_sizes(AudioFormat format) {
    std::vector<std::size_t> sizes;
    for (std::size_t left = frame_bytes(format); left > 0;) {
        const auto size = std::min(left, audio_chunk_limit);
        sizes.push_back(size);
        left -= size;
    }
    return sizes;
}

// G.711: the code is stored inverted; sign, a 3-bit segment and a 4-bit step, on a scale
// biased by 33 (132 in the 16-bit scale used here).
std::int16_t ulaw_to_linear(std::uint8_t code) {
    code = static_cast<std::uint8_t>(~code);
    const int segment = (code >> 4) & 0x07;
    const int step = code & 0x0F;
    const int magnitude = (((step << 3) + 0x84) << segment) - 0x84;
    return static_cast<std::int16_t>((code & 0x80) ? -magnitude : magnitude);
}

std::uint8_t linear_to_ulaw(std::int16_t sample) {
    constexpr int bias = 0x84;
    constexpr int clip = 32635;
    int value = sample;
    const std::uint8_t sign = value < 0 ? 0x80 : 0x00;
    // Negated as an int, because -32768 has no positive counterpart in 16 bits.
    if (value < 0) value = -value;
    // The clip keeps the biased value within 15 bits (32635 + 132 = 32767), so bit 14 is the
    // highest the search below has to test.
    value = std::min(value, clip) + bias;
    int segment = 7;
    // Finds the highest set bit; the bias guarantees one at bit 7 or above. A sample of 1000
    // becomes 1132, whose top bit is 10: segment 3, step 1, stored as 0xCE, which decodes to 988.
    for (int mask = 0x4000; (value & mask) == 0 && segment > 0; mask >>= 1)
        --segment;
    const int step = (value >> (segment + 3)) & 0x0F;
    return static_cast<std::uint8_t>(~(sign | (segment << 4) | step));
}

std::vector<std::int16_t> decode_samples(AudioCodec codec, std::span<const std::uint8_t> bytes) {
    std::vector<std::int16_t> samples;
    if (codec == AudioCodec::Ulaw) {
        samples.reserve(bytes.size());
        for (const auto b : bytes)
            samples.push_back(ulaw_to_linear(b));
        return samples;
    }
    samples.reserve(bytes.size() / 2);
    // Comparing i + 1 with the size, rather than i with size - 1, keeps an empty span from
    // wrapping round.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        samples.push_back(static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8)));
    return samples;
}

std::vector<std::uint8_t> encode_samples(AudioCodec codec, std::span<const std::int16_t> samples) {
    std::vector<std::uint8_t> bytes;
    if (codec == AudioCodec::Ulaw) {
        bytes.reserve(samples.size());
        for (const auto s : samples)
            bytes.push_back(linear_to_ulaw(s));
        return bytes;
    }
    bytes.reserve(samples.size() * 2);
    for (const auto s : samples) {
        const auto u = static_cast<std::uint16_t>(s);
        bytes.push_back(static_cast<std::uint8_t>(u));
        bytes.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return bytes;
}

} // namespace kovarel::net
