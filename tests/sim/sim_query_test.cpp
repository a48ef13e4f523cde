// Every query of the console's polling plan gets its reply, encoded as the console reads it.
#include <gtest/gtest.h>

#include "comm/link_worker.h"
#include "radio_sim/state_text.h"
#include "sim_test_support.h"

namespace kovarel {
namespace {

using namespace sim_test;
using namespace std::chrono_literals;

Bytes query_frame(std::uint8_t address, const SlowPollEntry& entry) {
    return build_command(address, entry.command, entry.sub_command,
                         std::span(entry.data.data(), entry.data_length));
}

// Replies of a freshly started IC-7300, in the order of the slow rotation.
const char* const fresh_slow_replies[25] = {
    "03 00 40 07 14 00",       // 14.074 MHz
    "04 01 01",                // USB, FIL1, no data flag
    "FB",                      // bare 07
    "0F 00",                   // split off
    "14 01 00 80",             // AF gain 80
    "14 02 02 55",             // RF gain 255
    "14 03 00 00",             // squelch 0
    "14 0A 01 28",             // RF power 128
    "14 0B 01 28",             // mic gain 128
    "14 0E 00 00",             // compression 0
    "14 15 00 00",             // monitor 0
    "16 02 00",                // preamp off
    "11 00",                   // attenuator off
    "16 12 02",                // AGC mid
    "1C 01 00",                // tuner off
    "1A 05 00 60 01 28",       // USB output level 128
    "1A 05 00 65 01 28",       // USB modulation level 128
    "16 22 00",                // noise blanker off
    "16 40 00",                // noise reduction off
    "14 12 01 28",             // NB level 128
    "14 06 01 28",             // NR level 128
    "14 0C 01 28",             // keyer speed level 128
    "16 47 01",                // semi break-in
    "27 15 00 00 50 02 00 00", // half span 25 kHz
    "26 00 01 00 01",          // selected VFO: USB, no data, FIL1
};

TEST(SimQueries, EachSlowRotationQueryGetsItsReply) {
    SimulatedRadio radio(options_for(0), t0);
    const auto slow_rotation = slow_rotation_for(radio_models[0]);
    for (std::size_t i = 0; i < slow_rotation.size(); ++i) {
        const auto sent = radio.receive(query_frame(0x94, slow_rotation[i]), at(10ms)).sent;
        ASSERT_EQ(sent.size(), 1u) << "rotation entry " << i;
        EXPECT_EQ(to_hex(sent[0]), to_hex(from_radio(0x94, fresh_slow_replies[i])))
            << "rotation entry " << i;
    }
}

TEST(SimQueries, SpanReplyIsThirteenBytes) {
    SimulatedRadio radio(options_for(0), t0);
    const auto sent = ask(radio, "27 15");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].size(), 13u);
}

TEST(SimQueries, TransmitStateAndSquelchStatusReplies) {
    SimulatedRadio radio(options_for(0), t0);
    EXPECT_EQ(to_hex(ask(radio, "1C 00").at(0)), to_hex(from_radio(0x94, "1C 00 00")));
    ask(radio, "1C 00 01");
    EXPECT_EQ(to_hex(ask(radio, "1C 00").at(0)), to_hex(from_radio(0x94, "1C 00 01")));
    EXPECT_EQ(to_hex(ask(radio, "1C 00 00").at(0)), to_hex(from_radio(0x94, "FB")));
    // Squelch at 0 is always open: one data byte 01.
    EXPECT_EQ(to_hex(ask(radio, "15 01").at(0)), to_hex(from_radio(0x94, "15 01 01")));
    // Squelch at 255 stays closed below S9+60.
    ask(radio, "14 03 02 55");
    EXPECT_EQ(to_hex(ask(radio, "15 01").at(0)), to_hex(from_radio(0x94, "15 01 00")));
}

TEST(SimQueries, RepliesComeFromTheModelsAddress) {
    struct Case {
        std::size_t model;
        std::uint8_t address;
    };
    for (const Case c :
         {Case{0, 0x94}, Case{1, 0xA4}, Case{2, 0xA2}, Case{3, 0x88}, Case{4, 0x98}}) {
        SimulatedRadio radio(options_for(c.model), t0);
        EXPECT_EQ(to_hex(ask(radio, "03").at(0)),
                  to_hex(from_radio(c.address, "03 00 40 07 14 00")));
        const std::uint8_t id[] = {c.address};
        EXPECT_EQ(to_hex(ask(radio, "19 00").at(0)),
                  to_hex(build_frame(0xE0, c.address, 0x19, 0x00, id)))
            << "model " << c.model;
    }
}

TEST(SimQueries, FramesForOtherStationsGetNoAnswer) {
    SimulatedRadio radio(options_for(0), t0);
    EXPECT_TRUE(radio.receive(to_radio(0x98, "03"), at(10ms)).sent.empty());
    EXPECT_TRUE(radio.receive(from_radio(0x94, "03 00 40 07 14 00"), at(10ms)).sent.empty());
}

TEST(SimQueries, IdQueryToEveryStationIsAnsweredToItsAsker) {
    SimulatedRadio radio(options_for(1), t0);
    const auto sent = radio.receive(hex("FE FE 00 E1 19 00 FD"), at(10ms)).sent;
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(to_hex(sent[0]), to_hex(hex("FE FE E1 A4 19 00 A4 FD")));
    EXPECT_TRUE(radio.receive(hex("FE FE 00 A4 00 00 40 07 14 00 FD"), at(20ms)).sent.empty())
        << "the radio's own broadcast is no question";
}

TEST(SimQueries, TransceiveFramesFromAControllerSetWithoutAnAnswer) {
    SimulatedRadio radio(options_for(1), t0);
    EXPECT_TRUE(radio.receive(hex("FE FE A4 E1 00 00 00 10 07 00 FD"), at(10ms)).sent.empty());
    EXPECT_TRUE(radio.receive(hex("FE FE A4 E1 01 03 01 FD"), at(20ms)).sent.empty());
    EXPECT_EQ(radio.state().active().frequency_hz, 7'100'000u);
    EXPECT_EQ(radio.state().active().mode, 0x03);
}

TEST(SimQueries, EchoRepeatsTheFrameBeforeTheReply) {
    SimOptions o = options_for(0);
    o.echo = true;
    SimulatedRadio radio(o, t0);
    const auto sent = ask(radio, "04");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(to_hex(sent[0]), to_hex(to_radio(0x94, "04")));
    EXPECT_EQ(to_hex(sent[1]), to_hex(from_radio(0x94, "04 01 01")));
}

TEST(SimQueries, SeveralFramesInOneReadAreAllAnswered) {
    SimulatedRadio radio(options_for(0), t0);
    Bytes input = to_radio(0x94, "0F");
    const Bytes second = to_radio(0x94, "11");
    input.insert(input.end(), second.begin(), second.end());
    // The second query arrives in two pieces.
    auto first_part = radio.receive(std::span(input).first(input.size() - 3), at(10ms));
    auto last_part = radio.receive(std::span(input).last(3), at(11ms));
    ASSERT_EQ(first_part.sent.size(), 1u);
    ASSERT_EQ(last_part.sent.size(), 1u);
    EXPECT_EQ(to_hex(last_part.sent[0]), to_hex(from_radio(0x94, "11 00")));
    EXPECT_EQ(first_part.received.size() + last_part.received.size(), 2u);
}

TEST(SimQueries, EachVfoStartsOnItsOwnFrequencyAndMode) {
    SimOptions o = options_for(0);
    o.start_frequency_hz = {3'573'000, 7'100'000};
    o.start_mode = {0x00, 0x02};
    SimulatedRadio radio(o, t0);
    EXPECT_EQ(to_hex(ask(radio, "03").at(0)), to_hex(from_radio(0x94, "03 00 30 57 03 00")));
    EXPECT_EQ(to_hex(ask(radio, "04").at(0)), to_hex(from_radio(0x94, "04 00 01")));
    ask(radio, "07 01");
    EXPECT_EQ(to_hex(ask(radio, "03").at(0)), to_hex(from_radio(0x94, "03 00 00 10 07 00")));
    EXPECT_EQ(to_hex(ask(radio, "04").at(0)), to_hex(from_radio(0x94, "04 02 01")));
    EXPECT_EQ(describe_tuning(radio.state()),
              "state A 3573000 00 1 0 B 7100000 02 1 0 selected B split 0");
}

TEST(SimQueries, TuningTextFollowsEverySetting) {
    SimulatedRadio radio(options_for(0), t0);
    for (const char* body : {"07 01", "05 00 60 13 10 00", "06 03 02", "1A 06 01 03", "0F 01"})
        ASSERT_EQ(to_hex(ask(radio, body).at(0)), to_hex(from_radio(0x94, "FB"))) << body;
    EXPECT_EQ(describe_tuning(radio.state()),
              "state A 14074000 01 1 0 B 10136000 03 3 1 selected B split 1");
}

// 26 00 is the selected VFO, 26 01 the other: read and set without switching, on the models
// that have them; the IC-7100 refuses both.
TEST(SimQueries, VfoModeCommandsOnTheModelsThatHaveThem) {
    SimulatedRadio radio(options_for(0), t0);
    EXPECT_EQ(to_hex(ask(radio, "26 00").at(0)), to_hex(from_radio(0x94, "26 00 01 00 01")));
    ASSERT_EQ(to_hex(ask(radio, "26 01 03 01 02").at(0)), to_hex(from_radio(0x94, "FB")));
    EXPECT_EQ(to_hex(ask(radio, "26 01").at(0)), to_hex(from_radio(0x94, "26 01 03 01 02")));
    EXPECT_EQ(to_hex(ask(radio, "26 00").at(0)), to_hex(from_radio(0x94, "26 00 01 00 01")));
    ask(radio, "07 01");
    EXPECT_EQ(to_hex(ask(radio, "26 00").at(0)), to_hex(from_radio(0x94, "26 00 03 01 02")));
    for (const char* refused : {"26 02", "26 00 06 00 01", "26 00 01 02 01", "26 00 01 00 04"})
        EXPECT_EQ(to_hex(ask(radio, refused).at(0)), to_hex(from_radio(0x94, "FA"))) << refused;

    SimulatedRadio ic7100(options_for(3), t0);
    EXPECT_EQ(to_hex(ask(ic7100, "26 00").at(0)), to_hex(from_radio(0x88, "FA")));
    EXPECT_EQ(to_hex(ask(ic7100, "1A 06").at(0)), to_hex(from_radio(0x88, "1A 06 00 00")));
}

// The DATA switch on the radio's own panel: both data reads say so, the 04 reply does not
// carry it, and a radio that broadcasts says nothing of it either.
TEST(SimPanel, DataSwitchShowsInBothDataReads) {
    SimOptions o = options_for(0);
    o.transceive = true;
    SimulatedRadio radio(o, t0);
    EXPECT_TRUE(radio.operate(panel::Data{true}, at(5ms)).empty());
    EXPECT_EQ(to_hex(ask(radio, "26 00").at(0)), to_hex(from_radio(0x94, "26 00 01 01 01")));
    EXPECT_EQ(to_hex(ask(radio, "1A 06").at(0)), to_hex(from_radio(0x94, "1A 06 01 01")));
    EXPECT_EQ(to_hex(ask(radio, "04").at(0)), to_hex(from_radio(0x94, "04 01 01")));
    radio.operate(panel::Data{false}, at(6ms));
    EXPECT_EQ(to_hex(ask(radio, "1A 06").at(0)), to_hex(from_radio(0x94, "1A 06 00 00")));
}

TEST(SimPanel, DialTurnsWithinTheModelsRangeAndIsBroadcast) {
    SimOptions o = options_for(0);
    o.transceive = true;
    SimulatedRadio radio(o, t0);
    const auto sent = radio.operate(panel::Frequency{7'050'000}, at(5ms));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(to_hex(sent[0]), to_hex(build_frame(broadcast_address, 0x94, 0x00, std::nullopt,
                                                  hex("00 00 05 07 00"))));
    EXPECT_TRUE(radio.operate(panel::Frequency{145'500'000}, at(6ms)).empty()); // beyond 74.8 MHz
    EXPECT_EQ(to_hex(ask(radio, "03").at(0)), to_hex(from_radio(0x94, "03 00 00 05 07 00")));
}

TEST(SimPanel, ActionLinesAreParsedStrictly) {
    struct Case {
        const char* line;
        std::optional<PanelAction> expected;
    };
    const Case cases[] = {
        {"data on", panel::Data{true}},
        {"data off\r", panel::Data{false}},
        {"frequency 14075000", panel::Frequency{14'075'000}},
        {"data maybe", std::nullopt},
        {"frequency 14.075", std::nullopt},
        {"frequency", std::nullopt},
        {"knob 3", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = parse_panel_action(c.line);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.line;
        if (!got) continue;
        ASSERT_EQ(got->index(), c.expected->index()) << c.line;
        if (const auto* data = std::get_if<panel::Data>(&*got))
            EXPECT_EQ(data->on, std::get<panel::Data>(*c.expected).on) << c.line;
        else
            EXPECT_EQ(std::get<panel::Frequency>(*got).hz,
                      std::get<panel::Frequency>(*c.expected).hz)
                << c.line;
    }
}

} // namespace
} // namespace kovarel
