// Settings the console writes are applied and acknowledged; malformed ones are refused
// and change nothing.
#include <gtest/gtest.h>

#include "sim_test_support.h"

namespace kovarel {
namespace {

using namespace sim_test;
using namespace std::chrono_literals;

struct SetCase {
    const char* set;      // body of the set frame
    const char* query;    // body of the query that reads the setting back
    const char* readback; // body of the expected reply
};

const SetCase accepted_sets[] = {
    {"05 00 00 05 07 00", "03", "03 00 00 05 07 00"}, // 7.05 MHz
    {"05 00 00 03 00 00", "03", "03 00 00 03 00 00"}, // 30 kHz, lower bound
    {"05 00 00 80 74 00", "03", "03 00 00 80 74 00"}, // 74.8 MHz, upper bound
    {"06 03 02", "04", "04 03 02"},                   // CW, FIL2
    {"06 00", "04", "04 00 01"},                      // LSB, filter kept
    {"1A 06 01 03", "1A 06", "1A 06 01 03"},          // DATA on with FIL3
    {"1A 06 01 03", "04", "04 01 03"},                // ... which sets the filter
    {"0F 01", "0F", "0F 01"},
    {"14 01 02 55", "14 01", "14 01 02 55"},
    {"14 02 00 00", "14 02", "14 02 00 00"},
    {"14 03 01 00", "14 03", "14 03 01 00"},
    {"14 06 00 07", "14 06", "14 06 00 07"},
    {"14 0A 01 28", "14 0A", "14 0A 01 28"},
    {"14 0B 00 99", "14 0B", "14 0B 00 99"},
    {"14 0E 02 00", "14 0E", "14 0E 02 00"},
    {"14 12 00 01", "14 12", "14 12 00 01"},
    {"14 15 01 50", "14 15", "14 15 01 50"},
    {"16 02 02", "16 02", "16 02 02"},
    {"16 12 03", "16 12", "16 12 03"},
    {"16 22 01", "16 22", "16 22 01"},
    {"16 40 01", "16 40", "16 40 01"},
    {"11 20", "11", "11 20"},
    {"1C 01 01", "1C 01", "1C 01 01"},
    {"1C 01 02", "1C 01", "1C 01 01"}, // tune start leaves the tuner on
    {"1C 00 01", "1C 00", "1C 00 01"},
    {"1A 05 00 60 02 00", "1A 05 00 60", "1A 05 00 60 02 00"},
    {"1A 05 00 65 00 05", "1A 05 00 65", "1A 05 00 65 00 05"},
    {"27 10 01", "27 10", "27 10 01"},
    {"27 11 01", "27 11", "27 11 01"},
    {"27 14 00 01", "27 14 00", "27 14 00 01"},
    {"27 15 00 00 00 50 00 00", "27 15", "27 15 00 00 00 50 00 00"}, // ±500 kHz
    {"27 15 00 00 25 00 00 00", "27 15", "27 15 00 00 25 00 00 00"}, // ±2.5 kHz
    {"07 01", "03", "03 00 40 07 14 00"},                            // B starts like A
};

TEST(SimSettings, AcceptedSetIsAcknowledgedAndReadBack) {
    for (const SetCase& c : accepted_sets) {
        SimulatedRadio radio(options_for(0), t0);
        const auto ack = ask(radio, c.set);
        ASSERT_EQ(ack.size(), 1u) << c.set;
        EXPECT_EQ(to_hex(ack[0]), to_hex(from_radio(0x94, "FB"))) << c.set;
        const auto reply = ask(radio, c.query);
        ASSERT_EQ(reply.size(), 1u) << c.set;
        EXPECT_EQ(to_hex(reply[0]), to_hex(from_radio(0x94, c.readback))) << c.set;
    }
}

const SetCase refused_sets[] = {
    {"05 00 40 07 14", "03", "03 00 40 07 14 00"},    // four BCD bytes
    {"05 00 00 50 45 01", "03", "03 00 40 07 14 00"}, // 145.5 MHz, outside the IC-7300
    {"05 99 99 02 00 00", "03", "03 00 40 07 14 00"}, // 29 999 Hz, below the range
    {"05 0A 40 07 14 00", "03", "03 00 40 07 14 00"}, // not BCD
    {"06 06 01", "04", "04 01 01"},                   // unknown mode
    {"06 03 04", "04", "04 01 01"},                   // filter 4
    {"1A 06 01 00", "1A 06", "1A 06 00 00"},          // DATA without a filter
    {"0F 02", "0F", "0F 00"},
    {"14 01 02 56", "14 01", "14 01 00 80"}, // 256
    {"14 01 0A 00", "14 01", "14 01 00 80"}, // not BCD
    {"14 01 01", "14 01", "14 01 00 80"},    // one level byte
    {"16 02 03", "16 02", "16 02 00"},
    {"16 12 00", "16 12", "16 12 02"},
    {"16 22 02", "16 22", "16 22 00"},
    {"11 10", "11", "11 00"},
    {"1C 00 02", "1C 00", "1C 00 00"},
    {"1A 05 00 60 03 00", "1A 05 00 60", "1A 05 00 60 01 28"},
    {"27 10 02", "27 10", "27 10 00"},
    {"27 14 00 04", "27 14 00", "27 14 00 00"},
    {"27 15 00 00 00 00 03 00", "27 15", "27 15 00 00 50 02 00 00"}, // ±300 kHz is no span
    {"07 D0", "03", "03 00 40 07 14 00"},
};

TEST(SimSettings, MalformedSetIsRefusedAndChangesNothing) {
    for (const SetCase& c : refused_sets) {
        SimulatedRadio radio(options_for(0), t0);
        const auto nak = ask(radio, c.set);
        ASSERT_EQ(nak.size(), 1u) << c.set;
        EXPECT_EQ(to_hex(nak[0]), to_hex(from_radio(0x94, "FA"))) << c.set;
        EXPECT_EQ(to_hex(ask(radio, c.query).at(0)), to_hex(from_radio(0x94, c.readback))) << c.set;
    }
}

TEST(SimSettings, UnknownCommandsAndSubCommandsAreRefused) {
    for (const char* body : {"99", "14 99", "16 33", "15 03", "1A 05 00 61", "27 20", "03 00"}) {
        SimulatedRadio radio(options_for(0), t0);
        const auto reply = ask(radio, body);
        ASSERT_EQ(reply.size(), 1u) << body;
        EXPECT_EQ(to_hex(reply[0]), to_hex(from_radio(0x94, "FA"))) << body;
    }
}

TEST(SimSettings, FrequencyRangeFollowsTheModel) {
    SimulatedRadio ic9700(options_for(2), t0);
    EXPECT_EQ(to_hex(ask(ic9700, "05 00 00 50 45 01").at(0)), to_hex(from_radio(0xA2, "FB")));
    EXPECT_EQ(to_hex(ask(ic9700, "03").at(0)), to_hex(from_radio(0xA2, "03 00 00 50 45 01")));
}

TEST(SimSettings, VfoSelectionSwapAndEqualize) {
    SimulatedRadio radio(options_for(0), t0);
    ask(radio, "05 00 00 05 07 00"); // A: 7.05 MHz
    ask(radio, "07 01");
    ask(radio, "05 00 00 10 21 00"); // B: 21.1 MHz
    ask(radio, "06 00 02");
    ask(radio, "07 00");
    EXPECT_EQ(to_hex(ask(radio, "03").at(0)), to_hex(from_radio(0x94, "03 00 00 05 07 00")));
    ask(radio, "07 B0"); // A and B trade places
    EXPECT_EQ(to_hex(ask(radio, "03").at(0)), to_hex(from_radio(0x94, "03 00 00 10 21 00")));
    EXPECT_EQ(to_hex(ask(radio, "04").at(0)), to_hex(from_radio(0x94, "04 00 02")));
    ask(radio, "07 A0"); // B := A
    ask(radio, "07 01");
    EXPECT_EQ(to_hex(ask(radio, "03").at(0)), to_hex(from_radio(0x94, "03 00 00 10 21 00")));
}

TEST(SimSettings, ModeChangeLeavesDataMode) {
    SimulatedRadio radio(options_for(0), t0);
    ask(radio, "1A 06 01 01");
    ask(radio, "06 01 02");
    EXPECT_EQ(to_hex(ask(radio, "1A 06").at(0)), to_hex(from_radio(0x94, "1A 06 00 00")));
}

TEST(SimSettings, TransceiveBroadcastsFrequencyAndModeChanges) {
    SimOptions o = options_for(0);
    o.transceive = true;
    SimulatedRadio radio(o, t0);
    auto sent = ask(radio, "05 00 00 05 07 00");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(to_hex(sent[1]), to_hex(hex("FE FE 00 94 00 00 00 05 07 00 FD")));
    sent = ask(radio, "06 03 01");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(to_hex(sent[1]), to_hex(hex("FE FE 00 94 01 03 01 FD")));
    EXPECT_EQ(ask(radio, "05 00 00 05 07 00").size(), 1u); // same frequency: no broadcast
    EXPECT_EQ(ask(radio, "14 01 01 00").size(), 1u);
}

TEST(SimSettings, RadioWithoutScopeRefusesTheScopeFamily) {
    SimulatedRadio ic7100(options_for(3), t0);
    for (const char* body : {"27 15", "27 10 01", "27 11 01"})
        EXPECT_EQ(to_hex(ask(ic7100, body).at(0)), to_hex(from_radio(0x88, "FA"))) << body;
}

} // namespace
} // namespace kovarel
