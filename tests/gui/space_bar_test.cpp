// The space-bar rule as a pure function of the key's edges and the transmitter's state.
#include <gtest/gtest.h>

#include "gui/shell/space_bar.h"

namespace kovarel {
namespace {

struct SpaceBarCase {
    const char* name;
    SpaceBarKeys keys;
    bool window_active;
    TransmitterState transmitter;
    std::optional<bool> expected;
};

class SpaceBarRule : public testing::TestWithParam<SpaceBarCase> {};

TEST_P(SpaceBarRule, DecidesFromTheEdges) {
    const SpaceBarCase& c = GetParam();
    EXPECT_EQ(space_bar_transmit(c.keys, c.window_active, c.transmitter), c.expected);
}

constexpr SpaceBarKeys press{true, false, false};
constexpr SpaceBarKeys release{false, true, false};
constexpr SpaceBarKeys idle{false, false, false};
constexpr SpaceBarKeys typed{true, false, true};
constexpr TransmitterState receiving{true, false, false};
constexpr TransmitterState sending{true, false, true};
constexpr TransmitterState locked_receiving{true, true, false};
constexpr TransmitterState locked_sending{true, true, true};
constexpr TransmitterState off{false, false, false};

INSTANTIATE_TEST_SUITE_P(
    Table, SpaceBarRule,
    testing::Values(
        SpaceBarCase{"PressKeys", press, true, receiving, true},
        SpaceBarCase{"ReleaseUnkeys", release, true, sending, false},
        SpaceBarCase{"HeldKeyDoesNothing", idle, true, sending, std::nullopt},
        SpaceBarCase{"PressWhileSendingDoesNothing", press, true, sending, std::nullopt},
        SpaceBarCase{"LockPressKeys", press, true, locked_receiving, true},
        SpaceBarCase{"LockPressUnkeys", press, true, locked_sending, false},
        SpaceBarCase{"LockReleaseKeepsKeyed", release, true, locked_sending, std::nullopt},
        SpaceBarCase{"TextFieldTakesTheSpace", typed, true, receiving, std::nullopt},
        SpaceBarCase{"InactiveWindowIgnored", press, false, receiving, std::nullopt},
        SpaceBarCase{"TransceiverOffIgnored", press, true, off, std::nullopt}),
    [](const testing::TestParamInfo<SpaceBarCase>& info) { return info.param.name; });

} // namespace
} // namespace kovarel
