// The VFO panel's arithmetic as pure functions: digit grouping, the step cursor and the steps
// a digit or an arrow picks, stepping with the clamps, and the knob.
#include <gtest/gtest.h>

#include <limits>

#include "gui/tuning/frequency_digits.h"
#include "gui/tuning/vfo_tuning.h"

namespace kovarel {
namespace {

struct GroupingCase {
    std::uint64_t hz;
    const char* grouped;
};

class DigitGrouping : public testing::TestWithParam<GroupingCase> {};

TEST_P(DigitGrouping, GroupsByThreeFromTheRight) {
    EXPECT_EQ(grouped_frequency(GetParam().hz), GetParam().grouped);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DigitGrouping,
    testing::Values(
        GroupingCase{0, "00.000.000"}, GroupingCase{30'000, "00.030.000"},
        GroupingCase{7'074'000, "07.074.000"}, GroupingCase{99'999'999, "99.999.999"},
        GroupingCase{100'000'000, "100.000.000"}, GroupingCase{144'300'000, "144.300.000"},
        GroupingCase{999'999'999, "999.999.999"}, GroupingCase{1'000'000'000, "1.000.000.000"},
        GroupingCase{1'296'500'000, "1.296.500.000"},
        GroupingCase{std::numeric_limits<std::uint64_t>::max(), "18.446.744.073.709.551.615"}));

struct CursorCase {
    std::uint64_t step;
    std::size_t count;
    std::optional<std::size_t> digit; // from the left
};

class StepCursor : public testing::TestWithParam<CursorCase> {};

TEST_P(StepCursor, MarksTheDigitOfTheRoundedLogarithm) {
    EXPECT_EQ(cursor_digit(GetParam().step, GetParam().count), GetParam().digit);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StepCursor,
    testing::Values(CursorCase{1, 8, 7}, CursorCase{10, 8, 6}, CursorCase{1'000, 8, 4},
                    CursorCase{5'000, 8, 3},                  // log10 3.7 rounds to 4
                    CursorCase{3'000, 8, 4},                  // log10 3.48 rounds to 3
                    CursorCase{10'000'000, 8, 0},             // the leftmost digit
                    CursorCase{100'000'000, 8, std::nullopt}, // left of the first digit
                    CursorCase{100'000'000, 9, 0}, CursorCase{1'000'000'000, 10, 0},
                    CursorCase{0, 8, std::nullopt}));

TEST(StepCursor, StepOneThousandMarksTheFourOf7074000) {
    const std::string digits = frequency_digits(7'074'000);
    ASSERT_EQ(digits, "07074000");
    EXPECT_EQ(digits[*cursor_digit(1'000, digits.size())], '4');
}

struct DigitClickCase {
    std::size_t index;
    std::size_t count;
    std::uint64_t step;
    const char* name;
};

class DigitClick : public testing::TestWithParam<DigitClickCase> {};

TEST_P(DigitClick, SetsTheStepOfThePlace) {
    const DigitClickCase& c = GetParam();
    EXPECT_EQ(step_for_digit(c.index, c.count), c.step);
    EXPECT_EQ(step_name(c.step), c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DigitClick,
    testing::Values(DigitClickCase{7, 8, 1, "1 Hz"}, DigitClickCase{4, 8, 1'000, "1 kHz"},
                    DigitClickCase{1, 8, 1'000'000, "1 MHz"},
                    DigitClickCase{0, 8, 10'000'000, "Custom"},
                    DigitClickCase{0, 9, 100'000'000, "Custom"},
                    DigitClickCase{0, 10, 1'000'000'000, "Custom"},
                    // A twenty-digit reported value: the leftmost digit stays within 64 bits.
                    DigitClickCase{0, 20, 10'000'000'000'000'000'000u, "Custom"},
                    DigitClickCase{0, 26, 10'000'000'000'000'000'000u, "Custom"}));

struct NamedStepCase {
    std::uint64_t step;
    std::uint64_t larger;
    std::uint64_t smaller;
};

class NamedSteps : public testing::TestWithParam<NamedStepCase> {};

TEST_P(NamedSteps, LeftAndRightWalkTheNamedSteps) {
    EXPECT_EQ(larger_named_step(GetParam().step), GetParam().larger);
    EXPECT_EQ(smaller_named_step(GetParam().step), GetParam().smaller);
}

INSTANTIATE_TEST_SUITE_P(Table, NamedSteps,
                         testing::Values(NamedStepCase{1, 10, 1}, NamedStepCase{10, 100, 1},
                                         NamedStepCase{1'000, 10'000, 100},
                                         NamedStepCase{1'000'000, 1'000'000, 100'000},
                                         NamedStepCase{100'000'000, 100'000'000, 100'000'000},
                                         NamedStepCase{5'000, 5'000, 5'000}));

const RadioModel& ic7300 = radio_models[0];
const RadioModel& ic705 = radio_models[1];

struct SteppingCase {
    const char* name;
    std::uint64_t hz;
    std::int64_t steps;
    std::uint64_t step;
    const RadioModel* model;
    std::uint64_t expected;
};

class Stepping : public testing::TestWithParam<SteppingCase> {};

TEST_P(Stepping, ClampsWithoutWrapping) {
    const SteppingCase& c = GetParam();
    EXPECT_EQ(stepped_frequency(c.hz, c.steps, c.step, *c.model), c.expected);
}

constexpr std::int64_t most_steps = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t fewest_steps = std::numeric_limits<std::int64_t>::min();
constexpr std::uint64_t widest_step = std::numeric_limits<std::uint64_t>::max();

INSTANTIATE_TEST_SUITE_P(
    Table, Stepping,
    testing::Values(SteppingCase{"UpOneKilohertz", 7'074'000, 1, 1'000, &ic7300, 7'075'000},
                    SteppingCase{"DownBelowTheBottom", 30'000, -1, 1'000'000, &ic7300, 30'000},
                    SteppingCase{"DownToJustAboveTheBottom", 30'500, -1, 1'000, &ic7300, 30'000},
                    SteppingCase{"UpToTheTop", 74'799'000, 1, 10'000, &ic7300, 74'800'000},
                    SteppingCase{"AboveTheTop", 74'800'000, 1, 10'000, &ic7300, 74'800'000},
                    SteppingCase{"HundredMegahertzOnTheIc705", 144'300'000, 1, 100'000'000, &ic705,
                                 244'300'000},
                    SteppingCase{"HundredMegahertzDownOnTheIc705", 144'300'000, -2, 100'000'000,
                                 &ic705, 30'000},
                    SteppingCase{"ProductOverflowsUp", 7'000'000, most_steps, widest_step, &ic705,
                                 1'300'000'000},
                    SteppingCase{"ProductOverflowsDown", 7'000'000, fewest_steps, widest_step,
                                 &ic705, 30'000},
                    SteppingCase{"SumOverflows", widest_step - 5, 1, 10, &ic705, 1'300'000'000}),
    [](const testing::TestParamInfo<SteppingCase>& info) { return info.param.name; });

struct KnobCase {
    const char* name;
    float remainder;
    float dx;
    float dy;
    std::int64_t steps;
    float remainder_after;
};

class Knob : public testing::TestWithParam<KnobCase> {};

TEST_P(Knob, FivePointsMakeOneStep) {
    const KnobCase& c = GetParam();
    const KnobTurn turn = turn_knob(0.0f, c.remainder, c.dx, c.dy);
    EXPECT_EQ(turn.steps, c.steps);
    EXPECT_FLOAT_EQ(turn.remainder, c.remainder_after);
    EXPECT_FLOAT_EQ(turn.angle, 0.05f * (c.dx - c.dy));
}

INSTANTIATE_TEST_SUITE_P(Table, Knob,
                         testing::Values(KnobCase{"FourPointsRight", 0, 4, 0, 0, 4},
                                         KnobCase{"OneMoreAfterFour", 4, 1, 0, 1, 0},
                                         KnobCase{"UpTurnsClockwise", 0, 0, -10, 2, 0},
                                         KnobCase{"DownAndLeft", 0, -3, 9, -2, -2},
                                         KnobCase{"DiagonalCancels", 2, 6, 6, 0, 2},
                                         KnobCase{"BackPastZero", 3, -7, 0, 0, -4},
                                         KnobCase{"LongDrag", 1, 23, 0, 4, 4}),
                         [](const testing::TestParamInfo<KnobCase>& info) {
                             return info.param.name;
                         });

TEST(Knob, NoMovementLeavesItAlone) {
    const KnobTurn turn = turn_knob(1.0f, 3.0f, 2.0f, 2.0f);
    EXPECT_EQ(turn.steps, 0);
    EXPECT_FLOAT_EQ(turn.angle, 1.0f);
    EXPECT_FLOAT_EQ(turn.remainder, 3.0f);
}

} // namespace
} // namespace kovarel
