#include <gtest/gtest.h>

#include "comm/civ_frame.h"
#include "fake_link.h"

using namespace kovarel;
using kovarel::testing::hex;

TEST(FrequencyCodec, EncodesAndDecodesPackedBcd) {
    struct Case {
        std::uint64_t hz;
        const char* wire;
    };
    for (const auto& c : std::initializer_list<Case>{{0, "00 00 00 00 00"},
                                                     {14'074'000, "00 40 07 14 00"},
                                                     {145'500'000, "00 00 50 45 01"},
                                                     {9'999'999'999, "99 99 99 99 99"},
                                                     {1'300'000'000, "00 00 00 00 13"}}) {
        const auto encoded = encode_frequency(c.hz);
        EXPECT_EQ(Bytes(encoded.begin(), encoded.end()), hex(c.wire)) << c.hz;
        EXPECT_EQ(decode_frequency(std::span<const std::uint8_t, 5>(encoded)), c.hz);
    }
    // Digits above the tenth are dropped.
    const auto ten_g = encode_frequency(10'000'000'000);
    EXPECT_EQ(Bytes(ten_g.begin(), ten_g.end()), hex("00 00 00 00 00"));
    // Nibbles above 9 are not rejected: A0 reads as 10 tens.
    const std::array<std::uint8_t, 5> odd{0xA0, 0, 0, 0, 0};
    EXPECT_EQ(decode_frequency(odd), 100u);
}

TEST(LevelCodec, EncodesHundredsThenTensAndUnits) {
    struct Case {
        std::uint8_t level;
        const char* wire;
    };
    for (const auto& c : std::initializer_list<Case>{
             {0, "00 00"}, {99, "00 99"}, {100, "01 00"}, {128, "01 28"}, {255, "02 55"}}) {
        const auto encoded = encode_level(c.level);
        EXPECT_EQ(Bytes(encoded.begin(), encoded.end()), hex(c.wire)) << int(c.level);
    }
}

TEST(LevelCodec, DecodesBigEndianBcdLimitedTo255) {
    struct Case {
        const char* data;
        int level;
    };
    for (const auto& c : std::initializer_list<Case>{{"", 0},
                                                     {"45", 45},
                                                     {"00 00", 0},
                                                     {"01 20", 120},
                                                     {"02 55", 255},
                                                     {"02 56", 255},
                                                     {"03 00", 255},
                                                     {"09 99", 255},
                                                     {"00 00 01 28", 128},
                                                     {"01 00 00", 255}}) {
        EXPECT_EQ(decode_level(hex(c.data)), c.level) << c.data;
    }
}

TEST(BuildFrame, WritesPreambleAddressesCommandSubCommandDataAndEnd) {
    EXPECT_EQ(build_command(0x94, 0x03, std::nullopt), hex("FE FE 94 E0 03 FD"));
    const std::uint8_t data[] = {0x01, 0x28};
    EXPECT_EQ(build_command(0x94, 0x14, 0x0A, data), hex("FE FE 94 E0 14 0A 01 28 FD"));
    EXPECT_EQ(build_frame(0xE0, 0xA2, 0xFB, std::nullopt), hex("FE FE E0 A2 FB FD"));
}

namespace {
std::vector<Bytes> split_all(FrameSplitter& splitter, const Bytes& input) {
    splitter.append(input);
    std::vector<Bytes> frames;
    for (auto f = splitter.next_frame(); !f.empty(); f = splitter.next_frame())
        frames.emplace_back(f.begin(), f.end());
    return frames;
}
} // namespace

TEST(FrameSplitter, CutsFramesAndDropsWhatItPassesOver) {
    struct Case {
        const char* name;
        const char* input;
        std::vector<const char*> frames;
        std::size_t left;
    };
    const std::vector<Case> cases{
        {"garbage in front goes with the frame",
         "00 11 FE FE E0 94 0F 01 FD",
         {"FE FE E0 94 0F 01 FD"},
         0},
        {"two frames back to back",
         "FE FE E0 94 FB FD FE FE E0 94 0F 00 FD",
         {"FE FE E0 94 FB FD", "FE FE E0 94 0F 00 FD"},
         0},
        {"five-byte frame is discarded", "FE FE E0 94 FD", {}, 0},
        {"unfinished frame waits", "FE FE E0 94 03 00", {}, 6},
        {"lost FD merges into the next frame",
         "FE FE E0 94 03 00 40 FE FE E0 94 FB FD",
         {"FE FE E0 94 03 00 40 FE FE E0 94 FB FD"},
         0},
        {"no preamble keeps only the last byte", "01 02 03 FE", {}, 1},
        {"lone byte waits", "FE", {}, 1},
    };
    for (const auto& c : cases) {
        FrameSplitter splitter;
        const auto frames = split_all(splitter, hex(c.input));
        ASSERT_EQ(frames.size(), c.frames.size()) << c.name;
        for (std::size_t i = 0; i < frames.size(); ++i)
            EXPECT_EQ(frames[i], hex(c.frames[i])) << c.name;
        EXPECT_EQ(splitter.buffered(), c.left) << c.name;
    }
}

TEST(FrameSplitter, PreambleSplitAcrossReadsIsKept) {
    FrameSplitter splitter;
    EXPECT_TRUE(split_all(splitter, hex("00 FE")).empty());
    const auto frames = split_all(splitter, hex("FE E0 94 FB FD"));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], hex("FE FE E0 94 FB FD"));
}

TEST(FrameSplitter, OverlongUnfinishedFrameGivesUpItsPreamble) {
    FrameSplitter splitter;
    Bytes stream = hex("FE FE E0 94 03");
    stream.insert(stream.end(), 1100, 0x42);
    EXPECT_TRUE(split_all(splitter, stream).empty());
    EXPECT_LE(splitter.buffered(), 1u);
    // A later preamble inside the overlong run is where the search restarts.
    FrameSplitter second;
    Bytes with_later = hex("FE FE E0 94 03");
    with_later.insert(with_later.end(), 1100, 0x42);
    const auto tail = hex("FE FE E0 94 0F 01");
    with_later.insert(with_later.end(), tail.begin(), tail.end());
    EXPECT_TRUE(split_all(second, with_later).empty());
    const auto frames = split_all(second, hex("FD"));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], hex("FE FE E0 94 0F 01 FD"));
}

TEST(FrameSplitter, MegabytesWithoutEndStayBounded) {
    FrameSplitter splitter;
    Bytes noise(4096);
    for (int round = 0; round < 512; ++round) { // 2 MiB of preambles and noise, no FD
        for (std::size_t i = 0; i < noise.size(); ++i)
            noise[i] = (i + static_cast<std::size_t>(round)) % 3 ? 0xFE : 0x17;
        EXPECT_TRUE(split_all(splitter, noise).empty());
        ASSERT_LE(splitter.buffered(), FrameSplitter::overflow_limit + 1);
    }
    const auto frames = split_all(splitter, hex("FE FE E0 94 FB FD"));
    EXPECT_FALSE(frames.empty());
}

TEST(AddressRule, AcceptsOnlyTheRadioTalkingToUsOrToAll) {
    struct Case {
        const char* frame;
        bool accepted;
    };
    for (const auto& c : std::initializer_list<Case>{{"FE FE E0 94 FB FD", true},
                                                     {"FE FE 00 94 00 00 00 50 45 01 FD", true},
                                                     {"FE FE 94 E0 03 FD", false},
                                                     {"FE FE E0 A2 FB FD", false},
                                                     {"FE FE 88 94 FB FD", false}}) {
        EXPECT_EQ(is_from_radio(hex(c.frame), 0x94), c.accepted) << c.frame;
    }
}
