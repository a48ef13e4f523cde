// The audio stream's bytes: µ-law and PCM16 to samples and back, a frame's packets at each rate,
// and the audio packet in every shape the radios and clients are reported to send.
#include <gtest/gtest.h>

#include "comm/network/audio_format.h"
#include "comm/network/packet_codec.h"

using namespace kovarel::net;

TEST(NetworkAudioCodec, UlawDecodesToTheG711Levels) {
    struct Case {
        std::uint8_t code;
        std::int16_t linear;
    };
    // Codes are stored inverted: FF and 7F are the two zeros, 80 and 00 the two extremes.
    const Case cases[] = {
        {0xFF, 0},     {0x7F, 0},      {0xFE, 8},      {0x7E, -8},   {0xF0, 120},
        {0xEF, 132},   {0xE0, 372},    {0xCF, 924},    {0x9F, 8316}, {0x8F, 16764},
        {0x80, 32124}, {0x00, -32124}, {0x10, -15996},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ulaw_to_linear(c.code), c.linear) << std::hex << int(c.code);
    // Every code but negative zero comes back from its own level.
    for (int code = 0; code < 256; ++code) {
        if (code == 0x7F) continue;
        const auto b = static_cast<std::uint8_t>(code);
        EXPECT_EQ(linear_to_ulaw(ulaw_to_linear(b)), b) << std::hex << code;
    }
    // Levels between two steps go to the step below; beyond the top, to the top.
    EXPECT_EQ(linear_to_ulaw(9), 0xFE);
    EXPECT_EQ(linear_to_ulaw(32767), 0x80);
    EXPECT_EQ(linear_to_ulaw(-32768), 0x00);
}

TEST(NetworkAudioCodec, SamplesDecodeAndEncodeInEachCodec) {
    struct Case {
        const char* name;
        AudioCodec codec;
        std::vector<std::uint8_t> bytes;
        std::vector<std::int16_t> samples;
    };
    const std::vector<Case> cases{
        {"PCM16 is little-endian",
         AudioCodec::Pcm16,
         {0x34, 0x12, 0xFF, 0xFF, 0x00, 0x80},
         {0x1234, -1, -32768}},
        {"PCM16 extremes", AudioCodec::Pcm16, {0xFF, 0x7F, 0x01, 0x00}, {32767, 1}},
        {"µ-law one byte per sample",
         AudioCodec::Ulaw,
         {0xFF, 0x80, 0x00, 0xEF},
         {0, 32124, -32124, 132}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decode_samples(c.codec, c.bytes), c.samples) << c.name;
        EXPECT_EQ(encode_samples(c.codec, c.samples), c.bytes) << c.name;
    }
    EXPECT_EQ(decode_samples(AudioCodec::Pcm16, std::vector<std::uint8_t>{0x01, 0x00, 0x02}),
              (std::vector<std::int16_t>{1}))
        << "a trailing odd byte is no sample";
}

TEST(NetworkAudioCodec, FramesAreTwentyMillisecondsCutAt1364Bytes) {
    struct Case {
        AudioFormat format;
        std::size_t frame;
        std::vector<std::size_t> chunks;
    };
    const Case cases[] = {
        {{AudioCodec::Ulaw, 8000}, 160, {160}},   {{AudioCodec::Pcm16, 8000}, 320, {320}},
        {{AudioCodec::Pcm16, 16000}, 640, {640}}, {{AudioCodec::Pcm16, 24000}, 960, {960}},
        {{AudioCodec::Ulaw, 48000}, 960, {960}},  {{AudioCodec::Pcm16, 48000}, 1920, {1364, 556}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(frame_bytes(c.format), c.frame) << c.format.rate;
        EXPECT_EQ(chunk_sizes(c.format), c.chunks) << c.format.rate;
    }
    EXPECT_EQ(codec_from_byte(0x01), AudioCodec::Ulaw);
    EXPECT_EQ(codec_from_byte(0x04), AudioCodec::Pcm16);
    for (const std::uint8_t stereo_or_other : {0x02, 0x08, 0x10, 0x20, 0x40, 0x41})
        EXPECT_FALSE(codec_from_byte(stereo_or_other).has_value()) << int(stereo_or_other);
}

TEST(NetworkAudioCodec, AudioPacketsOfEveryReportedShapeDecode) {
    struct Case {
        const char* name;
        std::uint16_t ident;
        std::size_t samples;
    };
    const Case cases[] = {
        {"TX ident, one PCM16 16 kHz frame", 0x8000, 640},
        {"a 48 kHz frame's first packet", 0x8000, 1364},
        {"and its second", 0x8000, 556},
        {"the 0xA0-length ident", 0x9781, 136},
        {"an RX ident nobody documents", 0x1234, 160},
    };
    for (const auto& c : cases) {
        packet::AudioData audio{c.ident, 0xFFFE, Bytes(c.samples)};
        for (std::size_t i = 0; i < c.samples; ++i)
            audio.samples[i] = static_cast<std::uint8_t>(i * 7);
        const Bytes bytes = encode_packet(Packet{{42, {1, 2, 3, 4}, {5, 6, 7, 8}}, audio});
        ASSERT_EQ(bytes.size(), 0x18 + c.samples) << c.name;
        EXPECT_EQ(bytes[0x12], 0xFF) << c.name << ": the send seq is big-endian";
        EXPECT_EQ(bytes[0x16], c.samples >> 8) << c.name << ": so is the byte count";
        EXPECT_EQ(decode_audio_body(bytes), audio) << c.name;
        const auto header = decode_packet(bytes);
        ASSERT_TRUE(header) << c.name;
        EXPECT_EQ(header->header.seq, 42) << c.name;
        EXPECT_TRUE(is_tracked(audio)) << c.name;
    }
    packet::AudioData audio{0x8000, 1, Bytes(100, 1)};
    Bytes bytes = encode_packet(Packet{{1, {1, 2, 3, 4}, {5, 6, 7, 8}}, audio});
    bytes[0x17] = 99; // a count that does not fit the datagram
    EXPECT_FALSE(decode_audio_body(bytes).has_value());
    bytes.resize(0x18);
    EXPECT_FALSE(decode_audio_body(bytes).has_value()) << "a header without samples is no audio";
}
