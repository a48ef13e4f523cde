/*
 * Feeds hand-built scope frames through a ReplyDecoder and compares the finished lines and
 * reported spans with the expected ones. The helpers build single frames, string them into sweeps,
 * and collect the events the decoder emits. The decoder keeps the partly built line between
 * frames, so frame order matters and each independent stream gets its own decoder. Division 01
 * starts a line, later divisions append their points, and division 11 sends the line.
 */
#include <gtest/gtest.h>

#include "comm/command_set.h"
#include "fake_link.h"

using namespace kovarel;
using kovarel::testing::hex;

namespace {

// The division is a BCD byte. With points at zero the frame still carries its three leading bytes
// but no point.
Bytes waveform(std::uint8_t division, std::size_t points, std::uint8_t fill = 0x20) {
    Bytes head{0x00, division, 0x11}; // main scope, division, number of divisions
    head.resize(head.size() + points, fill);
    return build_frame(controller_address, 0x94, 0x27, 0x00, head);
}

// Division 01 header: mode, centre, half span, out-of-range flag.
Bytes header(std::uint8_t mode, const char* half_span_bcd) {
    // The half span is five BCD bytes, lowest digit pair first: 00 50 02 00 00 is 25 000 Hz, a
    // total span of 50 000.
    Bytes data{0x00, 0x01, 0x11, mode};
    const auto centre = encode_frequency(14'100'000);
    data.insert(data.end(), centre.begin(), centre.end());
    const auto half = hex(half_span_bcd);
    data.insert(data.end(), half.begin(), half.end());
    data.push_back(0x00);
    return build_frame(controller_address, 0x94, 0x27, 0x00, data);
}

struct Collected {
    std::vector<Bytes> lines;
    std::vector<std::uint32_t> spans;
};

Collected feed(ReplyDecoder& decoder, const std::vector<Bytes>& frames) {
    Collected out;
    // The link state is new for each call, but the decoder belongs to the caller, so an unfinished
    // line would carry over into a second call.
    LinkState state;
    for (const auto& frame : frames) {
        decoder.decode(frame, state, [&](LinkEvent e) {
            if (auto* line = std::get_if<ev::ScopeLine>(&e)) out.lines.push_back(line->points);
            if (auto* span = std::get_if<ev::ScopeSpan>(&e)) out.spans.push_back(span->span_hz);
        });
    }
    return out;
}

std::vector<Bytes> sweep(bool with_header = true) {
    std::vector<Bytes> frames;
    if (with_header) frames.push_back(header(0x00, "00 50 02 00 00"));
    // Division numbers are BCD, so 0x10 follows 0x09. Nine divisions of 50 points and a last one
    // of 25 make a line of 475.
    for (std::uint8_t d : {0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x10})
        frames.push_back(waveform(d, 50));
    frames.push_back(waveform(0x11, 25));
    return frames;
}

} // namespace

TEST(ScopeSpan, TableOfTotalAndHalfSpans) {
    for (auto total : scope_spans) {
        const auto half = half_span_for(total);
        EXPECT_EQ(half, total / 2);
        EXPECT_EQ(total_span_for_half(half), total);
        // Bytes 0 and 4 are left out, so the trip is exact for halves that are multiples of 100 Hz
        // below 100 MHz.
        const auto bcd = encode_frequency(half);
        EXPECT_EQ(decode_half_span(bcd[1], bcd[2], bcd[3]), half) << total;
    }
    // A total outside the table gives 5 000, not its own half of 15 000; an unknown half gives no
    // value.
    EXPECT_EQ(half_span_for(30'000), 5'000u);
    EXPECT_FALSE(total_span_for_half(300'000));
}

TEST(ScopeSpan, SpanRepliesAreReportedOnlyForKnownSpans) {
    struct Case {
        const char* reply;
        std::vector<std::uint32_t> spans;
    };
    for (const auto& c : std::initializer_list<Case>{
             {"FE FE E0 94 27 15 00 00 50 02 00 00 FD", {50'000}},
             {"FE FE E0 94 27 15 00 00 50 00 00 00 FD", {10'000}},
             {"FE FE E0 94 27 15 00 00 00 00 03 00 FD", {}}, // 300 kHz half span
             {"FE FE E0 94 27 15 00 00 50 02 FD", {}},       // too short
         }) {
        ReplyDecoder decoder(radio_models[0]);
        EXPECT_EQ(feed(decoder, {hex(c.reply)}).spans, c.spans) << c.reply;
    }
}

TEST(ScopeStream, FullSweepGivesOneLineOfEveryDivisionsPoints) {
    ReplyDecoder decoder(radio_models[0]);
    const auto got = feed(decoder, sweep());
    ASSERT_EQ(got.lines.size(), 1u);
    EXPECT_EQ(got.lines[0].size(), 475u);
    EXPECT_EQ(got.spans, std::vector<std::uint32_t>{50'000});
}

TEST(ScopeStream, LostHeaderDoublesTheNextLineAndFixedModeReportsNoSpan) {
    ReplyDecoder decoder(radio_models[0]);
    auto frames = sweep();
    const auto second = sweep(false);
    // Without a header nothing clears the points already sent, so the second line holds 475 + 475
    // = 950.
    frames.insert(frames.end(), second.begin(), second.end());
    const auto got = feed(decoder, frames);
    ASSERT_EQ(got.lines.size(), 2u);
    EXPECT_EQ(got.lines[1].size(), 950u);

    ReplyDecoder fixed(radio_models[0]);
    auto fixed_sweep = sweep();
    // Only the mode byte differs from the first sweep, so the missing span comes from the mode and
    // not from the span bytes.
    fixed_sweep[0] = header(0x01, "00 50 02 00 00");
    const auto fixed_got = feed(fixed, fixed_sweep);
    EXPECT_TRUE(fixed_got.spans.empty());
    ASSERT_EQ(fixed_got.lines.size(), 1u);
    EXPECT_EQ(fixed_got.lines[0].size(), 475u);
}

TEST(ScopeStream, LostLastDivisionOrEmptyDataSendsNothing) {
    ReplyDecoder decoder(radio_models[0]);
    auto frames = sweep();
    frames.pop_back();
    EXPECT_TRUE(feed(decoder, frames).lines.empty());

    ReplyDecoder empty(radio_models[0]);
    // The last division would send the line, but no point was gathered, so there is nothing to
    // send.
    EXPECT_TRUE(feed(empty, {header(0x00, "00 50 02 00 00"), waveform(0x11, 0)}).lines.empty());
}

TEST(ScopeStream, SweepsWithoutAFirstDivisionAreDroppedOnceTheLineWouldPassTheLimit) {
    // Only the first sweep has its header: each later one lengthens the line by 475 points,
    // until the ninth would pass 4 096; that sweep is dropped and the next one starts afresh.
    ReplyDecoder decoder(radio_models[0]);
    auto frames = sweep();
    for (int i = 0; i < 11; ++i) {
        const auto more = sweep(false);
        frames.insert(frames.end(), more.begin(), more.end());
    }
    std::vector<std::size_t> sizes;
    for (const auto& line : feed(decoder, frames).lines)
        sizes.push_back(line.size());
    // Eight sweeps reach 8 x 475 = 3 800. The ninth would make 4 275, so it gives no size, and
    // sweeps ten to twelve give the last three.
    const std::vector<std::size_t> expected{475,  950,  1425, 1900, 2375, 2850,
                                            3325, 3800, 475,  950,  1425};
    EXPECT_EQ(sizes, expected);
    for (const auto size : sizes)
        EXPECT_LE(size, scope_line_limit);

    // A header arriving while the rest of an overflowing sweep is ignored starts a line at once.
    ReplyDecoder interrupted(radio_models[0]);
    // Eight sweeps, then the ninth's divisions 02..08: it passes the limit at division 07.
    frames.resize(sweep().size() + 7 * sweep(false).size() + 7);
    // At division 07 the ninth sweep would hold 3 800 + 6 x 50 = 4 100 points, and 08 falls in the
    // ignored rest. This header ends that state, so the eight earlier lines are followed by a
    // normal ninth.
    const auto whole = sweep();
    frames.insert(frames.end(), whole.begin(), whole.end());
    const auto got = feed(interrupted, frames);
    ASSERT_EQ(got.lines.size(), 9u);
    EXPECT_EQ(got.lines.back().size(), 475u);
}
