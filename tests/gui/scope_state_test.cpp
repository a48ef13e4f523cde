// The scope's data without a window: smoothing, history order, the ring, the rebuild, the
// upload's row areas, and the frequency arithmetic under the pointer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gui/scope/scope_state.h"
#include "gui/scope/scope_tuning.h"
#include "gui/scope/waterfall_upload.h"
#include "gui/tuning/frequency_digits.h"

namespace kovarel {
namespace {

// The width and depth go into the settings before reset_scope_buffers runs, so the reset works
// from them. Palette, threshold and contrast keep their defaults until a test changes them.
ScopeState small_scope(std::uint64_t width, std::uint64_t depth) {
    ScopeState scope;
    scope.settings.line_width = width;
    scope.settings.depth = depth;
    reset_scope_buffers(scope);
    return scope;
}

// Rows are counted from the top of the picture, not from the start of the pixel buffer. Copying
// the span into a vector lets EXPECT_EQ compare whole rows, lengths included.
std::vector<std::uint32_t> plain_row(const ScopeState& scope, std::size_t r) {
    const std::span<const std::uint32_t> row = waterfall_row(scope, r);
    return {row.begin(), row.end()};
}

// Works out the expected row point by point from the settings as they are at the call. After a
// change of palette or threshold it therefore gives the new colours, which the rebuild test relies
// on.
std::vector<std::uint32_t> coloured(const ScopeState& scope, const ScopeLineData& line) {
    std::vector<std::uint32_t> row;
    for (std::uint8_t v : line) {
        const double t =
            palette_position(v, scope.settings.noise_threshold, scope.settings.contrast);
        row.push_back(pack_rgba(palette_colour(scope.settings.palette, t)));
    }
    return row;
}

TEST(ScopeLines, SpectrumSmoothsAQuarterOfEachNewLine) {
    ScopeState scope = small_scope(4, 10);
    // A quarter of each point over zero: 100 gives 25, 2 gives 0.5 and rounds up to 1, and 255
    // gives 63.75, rounded to 64.
    accept_scope_line(scope, {100, 0, 2, 255});
    EXPECT_EQ(scope.smoothed, (ScopeLineData{25, 0, 1, 64})) << "smoothed in from the zero line";
    // The third point shows that the rounded value is what carries over. From the stored 1 it
    // comes to 1.75 and rounds to 2, while an unrounded 0.5 would come to 1.375 and round to 1.
    accept_scope_line(scope, {0, 4, 4, 255});
    // 0.75 x old + 0.25 x new, to the nearest: 18.75, 1, 1.75, 111.75 (64 x 0.75 = 48).
    EXPECT_EQ(scope.smoothed, (ScopeLineData{19, 1, 2, 112}));
}

TEST(ScopeLines, ALineOfAnotherWidthStartsTheSpectrumFromItself) {
    ScopeState scope = small_scope(4, 10);
    accept_scope_line(scope, {100, 100, 100, 100});
    // Three points cannot be blended with four, so nothing of the old line may survive: not in the
    // spectrum, the history or the rows below the new one.
    accept_scope_line(scope, {8, 9, 10});
    EXPECT_EQ(scope.smoothed, (ScopeLineData{8, 9, 10}));
    EXPECT_EQ(scope.history, (std::vector<ScopeLineData>{{8, 9, 10}}));
    // Three points by ten rows: the buffer follows the width of the line that came, not the 4 set
    // at the start.
    EXPECT_EQ(scope.pixels.size(), 3u * 10u);
    EXPECT_EQ(plain_row(scope, 0), coloured(scope, {8, 9, 10}));
    EXPECT_EQ(plain_row(scope, 1), std::vector<std::uint32_t>(3, 0xFF000000u));
}

TEST(ScopeLines, HistoryIsNewestFirstAndKeepsTheDepth) {
    ScopeState scope = small_scope(2, 3);
    for (std::uint8_t v = 1; v <= 5; ++v)
        accept_scope_line(scope, {v, v});
    EXPECT_EQ(scope.history, (std::vector<ScopeLineData>{{5, 5}, {4, 4}, {3, 3}}));
}

// The ring read from its head is the plain picture: newest line on row 0, black below the
// last line received; past the depth the oldest rows are overwritten.
TEST(ScopeLines, RingReadFromItsHeadIsThePlainPicture) {
    // With a depth of 4 these counts leave the ring part filled (1, 3), just full (4), one line
    // past full (5), and carry it round more than twice (9) and exactly three times (12).
    for (int lines : {1, 3, 4, 5, 9, 12}) {
        ScopeState scope = small_scope(3, 4);
        std::vector<ScopeLineData> sent;
        for (int i = 0; i < lines; ++i) {
            const auto v = static_cast<std::uint8_t>(30 + 15 * i);
            sent.push_back({v, static_cast<std::uint8_t>(v + 5), static_cast<std::uint8_t>(v + 9)});
            accept_scope_line(scope, sent.back());
        }
        for (std::size_t r = 0; r < 4; ++r) {
            // Row r shows the line sent r places before the last. After three lines row 0 is
            // sent[2], row 2 is sent[0] and row 3 is still black.
            const std::vector<std::uint32_t> expected =
                r < sent.size() ? coloured(scope, sent[sent.size() - 1 - r])
                                : std::vector<std::uint32_t>(3, 0xFF000000u);
            EXPECT_EQ(plain_row(scope, r), expected) << lines << " lines, row " << r;
        }
    }
}

TEST(ScopeLines, RebuildRecoloursEveryRowFromTheHistory) {
    ScopeState scope = small_scope(2, 4);
    accept_scope_line(scope, {40, 80});
    accept_scope_line(scope, {120, 160});
    // Both lines were coloured with the old settings when they came, so only the rebuild can bring
    // the rows to the new palette and threshold.
    scope.settings.palette = 6;
    scope.settings.noise_threshold = 0.0f;
    rebuild_waterfall(scope);
    EXPECT_EQ(plain_row(scope, 0), coloured(scope, {120, 160}));
    EXPECT_EQ(plain_row(scope, 1), coloured(scope, {40, 80})) << "old rows too, not only new";
    EXPECT_EQ(plain_row(scope, 2), std::vector<std::uint32_t>(2, 0xFF000000u));
    // Guards the checks above: if this line's colours came out black anyway, a rebuild that left
    // row 1 blank would pass too.
    EXPECT_NE(coloured(scope, {40, 80}), (std::vector<std::uint32_t>(2, 0xFF000000u)));
    // A history line of another length is drawn black.
    scope.history.insert(scope.history.begin(), ScopeLineData{1, 2, 3});
    rebuild_waterfall(scope);
    EXPECT_EQ(plain_row(scope, 0), std::vector<std::uint32_t>(2, 0xFF000000u));
    EXPECT_EQ(plain_row(scope, 1), coloured(scope, {120, 160}));
}

TEST(WaterfallUpload, NewRowsAreOneAreaOrTwoAtTheWrap) {
    // The head is the first new row and the spans run down from it. From 8, four rows of ten are 8
    // and 9, then 0 and 1. A count above the depth is cut to it: 25 rows from 3 become 3 to 9 and
    // 0 to 2, so no row is listed twice.
    const struct {
        std::size_t head, rows, depth;
        std::vector<RowSpan> spans;
    } cases[] = {
        {5, 1, 10, {{5, 1}}},
        {5, 3, 10, {{5, 3}}},
        {8, 2, 10, {{8, 2}}},
        {8, 4, 10, {{8, 2}, {0, 2}}},
        {9, 2, 10, {{9, 1}, {0, 1}}},
        {0, 10, 10, {{0, 10}}},
        {3, 0, 10, {}},
        {3, 25, 10, {{3, 7}, {0, 3}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(new_row_spans(c.head, c.rows, c.depth), c.spans)
            << "head " << c.head << ", " << c.rows << " rows of " << c.depth;
}

TEST(ScopeTuning, CursorFrequencyWithQuantumAndClamps) {
    // The models are taken by position, so the limits expected below depend on the order of
    // radio_models.
    const RadioModel& ic7300 = radio_models[0];
    const RadioModel& ic705 = radio_models[1];
    // The fraction runs across the span from its lower edge, centre minus half the span. At 0.3 of
    // 50 kHz around 14'074'000 that is 14'049'000 + 15'000 = 14'064'000. The result is then
    // brought to the span's quantum and into the model's range: 100'000 - 250'000 + 50'000 is
    // below zero and ends at 30'000.
    const struct {
        std::uint64_t centre;
        std::uint32_t span;
        float fraction;
        const RadioModel* model;
        std::uint64_t expected;
    } cases[] = {
        {14'074'000, 50'000, 0.0f, &ic7300, 14'049'000},
        {14'074'000, 50'000, 1.0f, &ic7300, 14'099'000},
        {14'074'000, 50'000, 0.5f, &ic7300, 14'074'000},
        {14'074'050, 100'000, 0.5f, &ic7300, 14'074'000}, // 1 kHz quantum
        {14'074'030, 50'000, 0.5f, &ic7300, 14'074'000},  // 100 Hz quantum
        {14'074'000, 50'000, 0.3f, &ic7300, 14'064'000},
        // Near the bottom the span's edge lies below 0 Hz: clamped, not wrapped round.
        {40'000, 1'000'000, 0.0f, &ic7300, 30'000},
        {100'000, 500'000, 0.1f, &ic7300, 30'000},
        {40'000, 20'000, 0.0f, &ic7300, 30'000},
        // Near the top of the model's range.
        {74'790'000, 100'000, 1.0f, &ic7300, 74'800'000},
        {74'790'000, 100'000, 1.0f, &ic705, 74'840'000},
        {1'299'990'000, 1'000'000, 1.0f, &ic705, 1'300'000'000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cursor_frequency(c.centre, c.span, c.fraction, *c.model), c.expected)
            << c.centre << " Hz, span " << c.span << ", fraction " << c.fraction;
}

// With a width of zero or less there is nothing to divide by, and the answer is the middle, 0.5.
// Otherwise it is (pointer - left) / width, held to 0 to 1: (110 - 10) / 200 is 0.5, and a pointer
// at 400 gives 1.
TEST(ScopeTuning, APlotWithNoWidthPointsAtTheCentre) {
    const struct {
        float pointer, left, width, fraction;
    } cases[] = {{50.0f, 10.0f, 0.0f, 0.5f},    {50.0f, 10.0f, -3.0f, 0.5f},
                 {10.0f, 10.0f, 200.0f, 0.0f},  {110.0f, 10.0f, 200.0f, 0.5f},
                 {400.0f, 10.0f, 200.0f, 1.0f}, {-5.0f, 10.0f, 200.0f, 0.0f}};
    for (const auto& c : cases) {
        const float f = pointer_fraction(c.pointer, c.left, c.width);
        EXPECT_FALSE(std::isnan(f));
        EXPECT_FLOAT_EQ(f, c.fraction) << c.pointer << " over " << c.left << " + " << c.width;
    }
    // Comparisons with NaN are false, so a plain range check can let it through, and converting it
    // to an integer is undefined in C++. The centre frequency is the expected answer.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(cursor_frequency(14'074'000, 50'000, nan, radio_models[0]), 14'074'000u);
}

TEST(ScopeTuning, TextsOfTheSpanAndTheCursor) {
    // The label gives half the span to each side, with only the decimals it needs: 5'000 Hz reads
    // 2.5 and 10'000 Hz reads 5.
    EXPECT_EQ(span_closed_text(5'000), "±2.5 kHz");
    EXPECT_EQ(span_closed_text(10'000), "±5 kHz");
    EXPECT_EQ(span_closed_text(50'000), "±25 kHz");
    EXPECT_EQ(span_closed_text(1'000'000), "±500 kHz");
    EXPECT_EQ(span_closed_text(2'500), "±1.25 kHz");
    // The decimals follow the tuning quantum of the span: four for 100 Hz steps at 50 kHz, three
    // for 1 kHz steps at 100 kHz.
    EXPECT_EQ(cursor_text(14'049'000, 50'000), "14.0490 MHz");
    EXPECT_EQ(cursor_text(14'074'000, 100'000), "14.074 MHz");
    // The leading group is padded to two digits, and from 1 GHz up a fourth group appears.
    EXPECT_EQ(grouped_frequency(7'074'000), "07.074.000");
    EXPECT_EQ(grouped_frequency(144'300'000), "144.300.000");
    EXPECT_EQ(grouped_frequency(1'296'500'000), "1.296.500.000");
}

} // namespace
} // namespace kovarel
