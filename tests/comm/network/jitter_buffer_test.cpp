// The jitter buffer in virtual time: every 20 ms the packets due arrive, then the sound card
// takes one frame. Frame k is filled with the byte k + 1, so what was played reads as a string:
// the frame numbers, "-" for silence.
#include <gtest/gtest.h>

#include <string>

#include "comm/network/jitter_buffer.h"

using namespace kovarel::net;

namespace {

const AudioFormat pcm16k{AudioCodec::Pcm16, 16000}; // one 640-byte packet per frame

struct Arrival {
    int tick;
    std::uint16_t seq;
};

std::vector<Arrival> in_order(int count, std::uint16_t first = 0) {
    std::vector<Arrival> a;
    for (int i = 0; i < count; ++i)
        a.push_back({i, static_cast<std::uint16_t>(first + i)});
    return a;
}

std::string play(JitterBuffer& buffer, const std::vector<Arrival>& arrivals, int ticks,
                 std::uint16_t first = 0) {
    std::string played;
    std::vector<std::uint8_t> frame(frame_bytes(pcm16k));
    for (int tick = 0; tick < ticks; ++tick) {
        for (const auto& a : arrivals)
            if (a.tick == tick)
                buffer.push(a.seq, std::vector<std::uint8_t>(
                                       frame.size(), static_cast<std::uint8_t>(a.seq - first + 1)));
        buffer.pull(frame);
        const auto value = frame.front();
        EXPECT_TRUE(std::all_of(frame.begin(), frame.end(), [&](auto b) { return b == value; }))
            << "tick " << tick << ": one frame per pull";
        if (!played.empty()) played += ' ';
        played += value == 0 ? "-" : std::to_string(value - 1);
    }
    return played;
}

} // namespace

TEST(JitterBuffer, PacketsPlayInSeqOrderAndGapsAreSilenceCounted) {
    struct Case {
        const char* name;
        std::vector<Arrival> arrivals;
        std::string played;
        std::uint64_t lost, late, duplicates, underruns;
    };
    auto without = [](std::vector<Arrival> a, std::initializer_list<std::uint16_t> seqs) {
        std::erase_if(a, [&](const Arrival& x) {
            return std::find(seqs.begin(), seqs.end(), x.seq) != seqs.end();
        });
        return a;
    };
    auto with = [](std::vector<Arrival> a, std::initializer_list<Arrival> more) {
        a.insert(a.end(), more);
        return a;
    };
    // 60 ms (three frames) are buffered before playing starts; the last "-" is the end of the
    // stream, an underrun.
    const std::vector<Case> cases{
        {"in order", in_order(10), "- - 0 1 2 3 4 5 6 7 8 9 -", 0, 0, 0, 1},
        {"reordered", with(without(in_order(10), {3, 4}), {{3, 4}, {4, 3}}),
         "- - 0 1 2 3 4 5 6 7 8 9 -", 0, 0, 0, 1},
        {"the first two swapped", with(without(in_order(10), {0, 1}), {{0, 1}, {1, 0}}),
         "- - 0 1 2 3 4 5 6 7 8 9 -", 0, 0, 0, 1},
        {"duplicated", with(in_order(10), {{5, 2}, {6, 6}}), "- - 0 1 2 3 4 5 6 7 8 9 -", 0, 0, 2,
         1},
        {"retransmitted in time", with(without(in_order(10), {3}), {{5, 3}}),
         "- - 0 1 2 3 4 5 6 7 8 9 -", 0, 0, 0, 1},
        {"retransmitted too late", with(without(in_order(10), {3}), {{7, 3}}),
         "- - 0 1 2 - 4 5 6 7 8 9 -", 1, 1, 0, 1},
        {"a burst lost inside the buffer", without(in_order(10), {3, 4}),
         "- - 0 1 2 - - 5 6 7 8 9 -", 2, 0, 0, 1},
        {"a burst longer than the buffer", without(in_order(14), {3, 4, 5, 6, 7}),
         "- - 0 1 2 - - - - - 8 9 10 11 12 13 -", 5, 0, 0, 2},
        {"a late packet of the burst", with(without(in_order(14), {3, 4, 5, 6, 7}), {{11, 4}}),
         "- - 0 1 2 - - - - - 8 9 10 11 12 13 -", 5, 1, 0, 2},
    };
    for (const auto& c : cases) {
        JitterBuffer buffer(pcm16k);
        const int ticks = static_cast<int>(std::count(c.played.begin(), c.played.end(), ' ')) + 1;
        EXPECT_EQ(play(buffer, c.arrivals, ticks), c.played) << c.name;
        const auto& n = buffer.counters();
        EXPECT_EQ(n.lost_packets, c.lost) << c.name;
        EXPECT_EQ(n.lost_bytes, c.lost * 640) << c.name;
        EXPECT_EQ(n.late_packets, c.late) << c.name;
        EXPECT_EQ(n.duplicates, c.duplicates) << c.name;
        EXPECT_EQ(n.underruns, c.underruns) << c.name;
        EXPECT_EQ(n.dropped_bytes, 0u) << c.name;
    }
}

TEST(JitterBuffer, DepthBeyondTheBoundIsDroppedBackToTheTarget) {
    JitterBuffer buffer(pcm16k);
    std::vector<Arrival> burst;
    for (std::uint16_t seq = 0; seq < 20; ++seq)
        burst.push_back({0, seq}); // 400 ms at once, after a stall
    // Packet 10 goes past 200 ms: 0..7 dropped; packet 18 again: 8..15 dropped.
    EXPECT_EQ(play(buffer, burst, 3), "16 17 18");
    EXPECT_EQ(buffer.counters().dropped_bytes, 16u * 640);
    EXPECT_EQ(buffer.depth(), std::chrono::milliseconds{20});
    buffer.push(2, std::vector<std::uint8_t>(640, 3));
    EXPECT_EQ(buffer.counters().late_packets, 1u) << "a dropped packet arriving again is late";
}

TEST(JitterBuffer, SeqsWrapAndAMissingPacketOfALongFrameKeepsItsSize) {
    JitterBuffer wrapping(pcm16k);
    EXPECT_EQ(play(wrapping, in_order(6, 0xFFFD), 8, 0xFFFD), "- - 0 1 2 3 4 5");

    // At 48 kHz a frame is 1364 + 556 bytes; the short packet lost plays as 556 bytes of
    // silence, so the next frame starts where it should.
    const AudioFormat pcm48k{AudioCodec::Pcm16, 48000};
    JitterBuffer buffer(pcm48k);
    std::vector<std::uint8_t> out(1920 * 6);
    for (std::uint16_t seq = 0; seq < 12; ++seq) {
        if (seq == 5) continue; // frame 2's second packet
        const std::size_t size = seq % 2 == 0 ? 1364 : 556;
        buffer.push(seq, std::vector<std::uint8_t>(size, static_cast<std::uint8_t>(seq / 2 + 1)));
    }
    buffer.pull(out);
    for (std::size_t frame = 0; frame < 6; ++frame) {
        const auto* f = out.data() + frame * 1920;
        EXPECT_EQ(f[0], frame + 1) << frame;
        EXPECT_EQ(f[1363], frame + 1) << frame;
        EXPECT_EQ(f[1364], frame == 2 ? 0 : frame + 1) << frame;
        EXPECT_EQ(f[1919], frame == 2 ? 0 : frame + 1) << frame;
    }
    EXPECT_EQ(buffer.counters().lost_bytes, 556u);
}
