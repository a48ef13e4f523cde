// The metering panel's arithmetic as pure functions: reading texts at their edges, lit
// segments and their zones, segment widths down to a collapsed window, slider values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gui/metering/level_sliders.h"
#include "gui/metering/meter_scale.h"
#include "gui/metering/rounded_bar.h"

namespace kovarel {
namespace {

struct ReadingCase {
    Meter meter;
    std::uint8_t raw;
    const char* text;
};

class MeterReading : public testing::TestWithParam<ReadingCase> {};

TEST_P(MeterReading, ReadsAtTheEdges) {
    EXPECT_EQ(meter_reading(GetParam().meter, GetParam().raw), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MeterReading,
    testing::Values(
        ReadingCase{Meter::S, 0, "S0"}, ReadingCase{Meter::S, 12, "S0"},
        ReadingCase{Meter::S, 13, "S1"}, ReadingCase{Meter::S, 25, "S1"},
        ReadingCase{Meter::S, 26, "S2"}, ReadingCase{Meter::S, 119, "S9"},
        ReadingCase{Meter::S, 120, "S9 +0dB"}, ReadingCase{Meter::S, 121, "S9 +0dB"},
        ReadingCase{Meter::S, 122, "S9 +1dB"}, ReadingCase{Meter::S, 241, "S9 +60dB"},
        ReadingCase{Meter::S, 255, "S9 +67dB"}, ReadingCase{Meter::PowerOutput, 0, "0W"},
        ReadingCase{Meter::PowerOutput, 1, "0W"}, ReadingCase{Meter::PowerOutput, 2, "1W"},
        ReadingCase{Meter::PowerOutput, 107, "50W"}, ReadingCase{Meter::PowerOutput, 213, "100W"},
        ReadingCase{Meter::PowerOutput, 255, "100W"}, ReadingCase{Meter::Swr, 0, "1.0"},
        ReadingCase{Meter::Swr, 1, "1.0"}, ReadingCase{Meter::Swr, 60, "2.0"},
        ReadingCase{Meter::Swr, 120, "3.0"}, ReadingCase{Meter::Swr, 121, ">3.0"},
        ReadingCase{Meter::Swr, 255, ">3.0"}, ReadingCase{Meter::Alc, 0, "0%"},
        ReadingCase{Meter::Alc, 60, "50%"}, ReadingCase{Meter::Alc, 120, "100%"},
        ReadingCase{Meter::Alc, 255, "100%"}, ReadingCase{Meter::Compression, 0, "0dB"},
        ReadingCase{Meter::Compression, 107, "13dB"}, ReadingCase{Meter::Compression, 206, "25dB"},
        ReadingCase{Meter::Compression, 255, "25dB"}));

struct SegmentsCase {
    std::uint8_t raw;
    std::uint8_t full_scale;
    std::size_t lit;
};

class LitSegments : public testing::TestWithParam<SegmentsCase> {};

TEST_P(LitSegments, RoundTheFractionOfTwentyFour) {
    EXPECT_EQ(lit_segments(GetParam().raw, GetParam().full_scale), GetParam().lit);
}

INSTANTIATE_TEST_SUITE_P(Table, LitSegments,
                         testing::Values(SegmentsCase{0, 241, 0}, SegmentsCase{5, 241, 0},
                                         SegmentsCase{6, 241, 1}, SegmentsCase{60, 120, 12},
                                         SegmentsCase{119, 120, 24}, SegmentsCase{241, 241, 24},
                                         SegmentsCase{255, 120, 24}, SegmentsCase{255, 213, 24}));

TEST(LitSegments, HalfScaleIsTwelveGreenSegments) {
    const std::size_t lit = lit_segments(60, 120);
    ASSERT_EQ(lit, 12u);
    for (std::size_t i = 0; i < lit; ++i)
        EXPECT_EQ(segment_colour(i, true), (Rgb{0, 230, 118})) << i;
}

TEST(SegmentColour, ZonesGreenYellowRed) {
    const std::pair<std::size_t, Rgb> lit[] = {
        {13, {0, 230, 118}}, {14, {255, 215, 0}}, {19, {255, 215, 0}}, {20, {255, 40, 40}}};
    for (const auto& [i, colour] : lit)
        EXPECT_EQ(segment_colour(i, true), colour) << i;
    EXPECT_EQ(segment_colour(13, false), (Rgb{10, 45, 25}));
    EXPECT_EQ(segment_colour(14, false), (Rgb{55, 45, 10}));
    EXPECT_EQ(segment_colour(23, false), (Rgb{55, 15, 15}));
}

TEST(SegmentSpan, TwentyFourSegmentsFillTheBar) {
    const float width = 255.0f;
    const SegmentSpan first = segment_span(0, 10.0f, width);
    const SegmentSpan last = segment_span(23, 10.0f, width);
    const float s = (width - 3.0f - 34.5f) / 24.0f;
    EXPECT_FLOAT_EQ(first.left, 11.5f);
    EXPECT_FLOAT_EQ(first.right, 11.5f + s);
    EXPECT_NEAR(last.right, 10.0f + width - 1.5f, 1e-3f);
}

TEST(SegmentSpan, CollapsedBarsHaveEmptySegmentsNeverNegativeOrNaN) {
    for (float width : {0.0f, 10.0f, -50.0f, std::numeric_limits<float>::quiet_NaN()}) {
        for (std::size_t i = 0; i < meter_segment_count; ++i) {
            const SegmentSpan span = segment_span(i, 0.0f, width);
            EXPECT_TRUE(std::isfinite(span.left) && std::isfinite(span.right)) << width;
            EXPECT_EQ(span.right - span.left, 0.0f) << width;
        }
    }
}

TEST(SMeterAccent, FromGreenThroughGoldToRed) {
    const MeterScale& s = meter_scales[0];
    EXPECT_EQ(meter_accent(s, 0), (Rgb{0, 230, 118}));
    EXPECT_EQ(meter_accent(s, 241), (Rgb{255, 0, 40}));
    EXPECT_EQ(meter_accent(s, 255), (Rgb{255, 0, 40}));
    const Rgb middle = meter_accent(s, 121); // t just above one half
    EXPECT_EQ(middle.r, 255);
    EXPECT_GE(middle.g, 212);
    EXPECT_EQ(meter_accent(meter_scales[1], 200), (Rgb{255, 110, 64}));
}

TEST(ShownMeters, ReceiveShowsSTransmitShowsTheFourOthers) {
    const std::vector<MeterScale> rx = shown_meters(false);
    ASSERT_EQ(rx.size(), 1u);
    EXPECT_EQ(rx[0].meter, Meter::S);
    std::vector<Meter> tx;
    for (const MeterScale& m : shown_meters(true))
        tx.push_back(m.meter);
    EXPECT_EQ(tx,
              (std::vector<Meter>{Meter::PowerOutput, Meter::Swr, Meter::Alc, Meter::Compression}));
}

struct SliderCase {
    float x;
    float left;
    float width;
    std::optional<std::uint8_t> value;
};

class SliderPointer : public testing::TestWithParam<SliderCase> {};

TEST_P(SliderPointer, MapsThePointerOnTheTrack) {
    EXPECT_EQ(level_at(GetParam().x, GetParam().left, GetParam().width), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SliderPointer,
    testing::Values(SliderCase{10, 10, 300, 0}, SliderCase{-40, 10, 300, 0},
                    SliderCase{310, 10, 300, 255}, SliderCase{900, 10, 300, 255},
                    SliderCase{160, 10, 300, 128}, SliderCase{11, 10, 300, 1},
                    SliderCase{50, 10, 0, std::nullopt}, SliderCase{50, 10, -5, std::nullopt},
                    SliderCase{std::numeric_limits<float>::quiet_NaN(), 10, 300, std::nullopt},
                    SliderCase{50, 10, std::numeric_limits<float>::quiet_NaN(), std::nullopt}));

TEST(SliderPercent, RoundedShareOf255) {
    EXPECT_EQ(level_percent(0), "0 %");
    EXPECT_EQ(level_percent(1), "0 %");
    EXPECT_EQ(level_percent(2), "1 %");
    EXPECT_EQ(level_percent(128), "50 %");
    EXPECT_EQ(level_percent(255), "100 %");
}

TEST(SliderPosition, CollapsedTrackKeepsTheHandleAtItsLeft) {
    EXPECT_FLOAT_EQ(level_position(255, 20.0f, 0.0f), 20.0f);
    EXPECT_FLOAT_EQ(level_position(255, 20.0f, 100.0f), 120.0f);
    EXPECT_FLOAT_EQ(level_position(0, 20.0f, 100.0f), 20.0f);
}

} // namespace
} // namespace kovarel

namespace kovarel {
namespace {

// The pieces painted into a grid the size of `box`: '#' outline, '.' fill, ' ' neither, '!' a
// pixel two pieces paint or a piece outside the box.
std::vector<std::string> painted(const PixelBox& box) {
    std::vector<std::string> grid(static_cast<std::size_t>(box.y1 - box.y0),
                                  std::string(static_cast<std::size_t>(box.x1 - box.x0), ' '));
    const RoundedBarPieces pieces = rounded_bar_pieces(box);
    for (const auto& [boxes, mark] : {std::pair{&pieces.outline, '#'}, {&pieces.fill, '.'}})
        for (const PixelBox& piece : *boxes)
            for (int y = piece.y0; y < piece.y1; ++y)
                for (int x = piece.x0; x < piece.x1; ++x) {
                    if (x < box.x0 || x >= box.x1 || y < box.y0 || y >= box.y1) {
                        grid[0][0] = '!';
                        continue;
                    }
                    char& at = grid[static_cast<std::size_t>(y - box.y0)]
                                   [static_cast<std::size_t>(x - box.x0)];
                    at = at == ' ' ? mark : '!';
                }
    return grid;
}

TEST(RoundedBar, ARoundedFrameOnePixelWideAroundTheFillWithNoPixelPaintedTwice) {
    const std::vector<std::string> expected = {
        "    ######    ", //
        "  ##......##  ", //
        " #..........# ", //
        "#............#", //
        "#............#", //
        " #..........# ", //
        "  ##......##  ", //
        "    ######    ", //
    };
    EXPECT_EQ(painted({100, 50, 114, 58}), expected);
    // The bar meter's own size: 14 rows, every row between the corners' the same.
    const std::vector<std::string> meter = painted({-3, 7, 297, 21});
    ASSERT_EQ(meter.size(), 14u);
    for (std::size_t row = 3; row < 11; ++row)
        EXPECT_EQ(meter[row], "#" + std::string(298, '.') + "#") << "row " << row;
    EXPECT_EQ(meter[0], meter[13]);
    EXPECT_EQ(meter[1], meter[12]);
}

TEST(RoundedBar, TooSmallForItsCornersHasNoPieces) {
    for (const PixelBox& box :
         {PixelBox{0, 0, 8, 14}, PixelBox{0, 0, 300, 6}, PixelBox{5, 5, 5, 5}})
        EXPECT_TRUE(rounded_bar_pieces(box).outline.empty() && rounded_bar_pieces(box).fill.empty())
            << box.x1 - box.x0 << " x " << box.y1 - box.y0;
    EXPECT_FALSE(rounded_bar_pieces({0, 0, 9, 7}).outline.empty()) << "the smallest that has them";
}

} // namespace
} // namespace kovarel
