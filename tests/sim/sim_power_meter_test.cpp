// Power: a switched-off radio hears only the power-on burst and answers after its wake delay.
// Meters: the S meter moves while receiving; PO, SWR, ALC and COMP read only under PTT.
#include <gtest/gtest.h>

#include <set>

#include "comm/command_set.h"
#include "sim_test_support.h"

namespace kovarel {
namespace {

using namespace sim_test;
using namespace std::chrono_literals;

SimOptions switched_off(std::size_t model = 0) {
    SimOptions o = options_for(model);
    o.start_off = true;
    o.wake_delay = 1000ms;
    return o;
}

Bytes burst_with_preamble(std::size_t fe_count, std::uint8_t address) {
    Bytes b(fe_count, 0xFE);
    const Bytes tail{address, 0xE0, 0x18, 0x01, 0xFD};
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
}

TEST(SimPower, SwitchedOffRadioIgnoresQueriesAndBareTurnOn) {
    SimulatedRadio radio(switched_off(), t0);
    EXPECT_TRUE(ask(radio, "03").empty());
    EXPECT_TRUE(ask(radio, "18 01").empty()); // no wake-up preamble
    EXPECT_EQ(radio.power(), PowerState::Off);
    EXPECT_TRUE(radio.receive(burst_with_preamble(151, 0x94), at(20ms)).sent.empty());
    EXPECT_EQ(radio.power(), PowerState::Off); // one FE short of the burst
}

TEST(SimPower, ConsoleBurstWakesItAfterTheDelay) {
    for (std::size_t model : {0u, 2u}) {
        SimulatedRadio radio(switched_off(model), t0);
        const std::uint8_t address = radio_models[model].civ_address;
        EXPECT_TRUE(radio.receive(power_on_burst(address), at(100ms)).sent.empty());
        EXPECT_EQ(radio.power(), PowerState::Waking);
        EXPECT_TRUE(ask(radio, "03", at(1099ms)).empty());
        EXPECT_EQ(radio.next_deadline(), at(1100ms));
        EXPECT_TRUE(radio.tick(at(1100ms)).empty());
        EXPECT_EQ(radio.power(), PowerState::On);
        EXPECT_EQ(ask(radio, "03", at(1100ms)).size(), 1u);
    }
}

TEST(SimPower, BurstArrivingByteByByteWakesIt) {
    SimulatedRadio radio(switched_off(), t0);
    const Bytes burst = power_on_burst(0x94);
    for (std::uint8_t b : burst)
        radio.receive(std::span(&b, 1), at(10ms));
    EXPECT_EQ(radio.power(), PowerState::Waking);
}

TEST(SimPower, TurnOffAcknowledgesThenGoesDeaf) {
    SimulatedRadio radio(options_for(0), t0);
    ask(radio, "1C 00 01");
    EXPECT_EQ(to_hex(ask(radio, "18 00").at(0)), to_hex(from_radio(0x94, "FB")));
    EXPECT_EQ(radio.power(), PowerState::Off);
    EXPECT_TRUE(ask(radio, "03").empty());
    radio.receive(power_on_burst(0x94), at(100ms));
    radio.tick(at(1700ms)); // default wake delay 1.5 s
    EXPECT_EQ(to_hex(ask(radio, "1C 00", at(1700ms)).at(0)), to_hex(from_radio(0x94, "1C 00 00")));
}

TEST(SimPower, BurstToARadioAlreadyOnIsAcknowledged) {
    SimulatedRadio radio(options_for(0), t0);
    const auto sent = radio.receive(power_on_burst(0x94), at(10ms)).sent;
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(to_hex(sent[0]), to_hex(from_radio(0x94, "FB")));
}

std::uint8_t meter(SimulatedRadio& radio, const char* query, SimTime now) {
    const auto reply = ask(radio, query, now);
    EXPECT_EQ(reply.size(), 1u);
    EXPECT_EQ(reply.at(0).size(), 9u) << query;
    return decode_level(std::span(reply.at(0)).subspan(6, 2));
}

TEST(SimMeters, TransmitMetersReadOnlyUnderPtt) {
    for (const char* query : {"15 11", "15 12", "15 13", "15 14"}) {
        SimulatedRadio radio(options_for(0), t0);
        for (auto t = 0ms; t < 3000ms; t += 40ms)
            ASSERT_EQ(meter(radio, query, at(t)), 0) << query << " receiving at " << t.count();
        ask(radio, "1C 00 01");
        for (auto t = 3000ms; t < 6000ms; t += 40ms)
            ASSERT_GT(meter(radio, query, at(t)), 0) << query << " transmitting at " << t.count();
        ask(radio, "1C 00 00");
        EXPECT_EQ(meter(radio, query, at(6000ms)), 0) << query << " after release";
    }
}

TEST(SimMeters, SMeterMovesWhileReceivingAndRestsUnderPtt) {
    SimulatedRadio radio(options_for(0), t0);
    std::set<int> readings;
    for (auto t = 0ms; t < 5000ms; t += 40ms)
        readings.insert(meter(radio, "15 02", at(t)));
    EXPECT_GT(readings.size(), 10u);
    EXPECT_LE(*readings.rbegin(), 241);
    ask(radio, "1C 00 01");
    EXPECT_EQ(meter(radio, "15 02", at(5000ms)), 0);
}

TEST(SimMeters, PowerOutputFollowsRfPower) {
    SimulatedRadio low(options_for(0), t0), high(options_for(0), t0);
    ask(low, "14 0A 00 20");
    ask(high, "14 0A 02 55");
    ask(low, "1C 00 01");
    ask(high, "1C 00 01");
    for (auto t = 0ms; t < 2000ms; t += 40ms)
        EXPECT_LT(meter(low, "15 11", at(t)), meter(high, "15 11", at(t))) << t.count();
}

} // namespace
} // namespace kovarel
