// The options of kovarel-sim.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "radio_sim/sim_command_line.h"

namespace kovarel {
namespace {

using namespace std::chrono_literals;

CommandLineResult parse(std::vector<std::string_view> args) {
    return parse_sim_command_line(args);
}

TEST(SimCommandLine, DefaultsWithoutOptions) {
    const auto r = parse({});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.radio.model.civ_address, 0x94);
    EXPECT_FALSE(r.options.radio.start_off);
    EXPECT_EQ(r.options.radio.scope_rate, 10.0);
    EXPECT_EQ(r.options.replug_delay, 1000ms);
    EXPECT_FALSE(r.options.unplug_after.has_value());
}

TEST(SimCommandLine, ModelByNameOrIndex) {
    struct Case {
        const char* text;
        std::uint8_t address;
    };
    for (const Case c : {Case{"IC-705", 0xA4}, Case{"ic-9700", 0xA2}, Case{"3", 0x88},
                         Case{"IC-7610", 0x98}, Case{"0", 0x94}}) {
        const auto r = parse({"--model", c.text});
        ASSERT_EQ(r.error, "") << c.text;
        EXPECT_EQ(r.options.radio.model.civ_address, c.address) << c.text;
    }
}

TEST(SimCommandLine, EveryOptionLandsInItsField) {
    const auto r = parse({"--off", "--wake-delay", "250", "--echo", "--transceive", "--scope-rate",
                          "2.5", "--link", "/tmp/radio", "--log", "/tmp/radio.log",
                          "--unplug-after", "3000", "--replug-delay", "400", "--reenumerate"});
    ASSERT_EQ(r.error, "");
    const SimCommandLine& o = r.options;
    EXPECT_TRUE(o.radio.start_off);
    EXPECT_EQ(o.radio.wake_delay, 250ms);
    EXPECT_TRUE(o.radio.echo);
    EXPECT_TRUE(o.radio.transceive);
    EXPECT_EQ(o.radio.scope_rate, 2.5);
    EXPECT_EQ(o.link_path, "/tmp/radio");
    EXPECT_EQ(o.log_path, "/tmp/radio.log");
    EXPECT_EQ(o.unplug_after, 3000ms);
    EXPECT_EQ(o.replug_delay, 400ms);
    EXPECT_TRUE(o.reenumerate);
}

TEST(SimCommandLine, EachVfoTakesAFrequencyAndAnOptionalMode) {
    const auto r = parse({"--vfo-a", "3573000,LSB", "--vfo-b", "7100000"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.radio.start_frequency_hz,
              (std::array<std::uint64_t, 2>{3'573'000, 7'100'000}));
    EXPECT_EQ(r.options.radio.start_mode, (std::array<std::uint8_t, 2>{0x00, 0x01}));
    const auto d = parse({});
    EXPECT_EQ(d.options.radio.start_frequency_hz,
              (std::array<std::uint64_t, 2>{14'074'000, 14'074'000}));
    EXPECT_EQ(parse({"--model", "IC-9700"}).error, "") << "the default tuning is not checked";
    EXPECT_EQ(parse({"--vfo-b", "145500000,FM", "--model", "IC-9700"}).error, "");
}

TEST(SimCommandLine, BadStartTuningIsReported) {
    const std::vector<std::vector<std::string_view>> bad = {
        {"--vfo-a", "7.1"},         {"--vfo-a"},
        {"--vfo-b", "7100000,XYZ"}, {"--vfo-b", "7100000,usb"},
        {"--vfo-a", "1000"},        {"--vfo-b", "145000000", "--model", "IC-7300"},
    };
    for (const auto& args : bad)
        EXPECT_NE(parse(args).error, "") << args[0] << ' ' << args.size();
}

TEST(SimCommandLine, BadArgumentsAreReported) {
    const std::vector<std::vector<std::string_view>> bad = {
        {"--model", "IC-9999"},
        {"--model", "5"},
        {"--model"},
        {"--scope-rate", "0"},
        {"--scope-rate", "fast"},
        {"--wake-delay", "-1"},
        {"--replug-delay", "1s"},
        {"--link"},
        {"--frobnicate"},
    };
    for (const auto& args : bad)
        EXPECT_NE(parse(args).error, "") << args[0];
}

} // namespace
} // namespace kovarel
