// Scope sweeps: streamed only while scope and output are on, laid out as the IC-7300 family
// sends them, and assembled by the console's own scope code into one 475-point line.
#include <gtest/gtest.h>

#include "comm/scope_stream.h"
#include "radio_sim/scope_sweep.h"
#include "sim_test_support.h"

namespace kovarel {
namespace {

using namespace sim_test;
using namespace std::chrono_literals;

SimulatedRadio streaming_radio(SimOptions o = options_for(0)) {
    SimulatedRadio radio(o, t0);
    ask(radio, "27 10 01");
    ask(radio, "27 11 01");
    return radio;
}

TEST(SimScope, SweepHasHeaderAndTenNumberedDivisions) {
    SimulatedRadio radio = streaming_radio();
    const auto frames = radio.tick(at(20ms));
    ASSERT_EQ(frames.size(), 11u);
    const std::uint8_t divisions[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06,
                                      0x07, 0x08, 0x09, 0x10, 0x11};
    const std::size_t data_lengths[] = {0, 50, 50, 50, 50, 50, 50, 50, 50, 50, 25};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Bytes& f = frames[i];
        ASSERT_GE(f.size(), 10u);
        EXPECT_EQ(to_hex(Bytes(f.begin(), f.begin() + 6)), "FE FE E0 94 27 00") << i;
        EXPECT_EQ(f[6], 0x00) << i;         // main scope
        EXPECT_EQ(f[7], divisions[i]) << i; // BCD division number
        EXPECT_EQ(f[8], 0x11) << i;         // eleven divisions
        EXPECT_EQ(f.back(), 0xFD) << i;
        if (i == 0) continue;
        EXPECT_EQ(f.size() - 10, data_lengths[i]) << i;
        for (std::size_t k = 9; k + 1 < f.size(); ++k)
            EXPECT_LE(f[k], scope_max_amplitude) << "division " << i << " byte " << k;
    }
    // Header in centre mode: centre 14.074 MHz, half span 25 kHz, in range.
    EXPECT_EQ(to_hex(frames[0]),
              "FE FE E0 94 27 00 00 01 11 00 00 40 07 14 00 00 50 02 00 00 00 FD");
}

TEST(SimScope, ConsoleAssemblesOneLineWithTheSpan) {
    SimulatedRadio radio = streaming_radio();
    ask(radio, "27 15 00 00 00 10 00 00"); // ±100 kHz
    ScopeAssembler assembler;
    std::optional<std::uint32_t> span;
    int lines = 0;
    for (const Bytes& f : radio.tick(at(20ms))) {
        const auto result = assembler.add_waveform_frame(f);
        if (result.span_hz) span = result.span_hz;
        lines += result.line_complete ? 1 : 0;
    }
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(assembler.line().size(), 475u);
    EXPECT_EQ(span, 200'000u);
}

TEST(SimScope, FixedModeHeaderCarriesTheEdges) {
    SimulatedRadio radio = streaming_radio();
    ask(radio, "27 14 00 01");
    const auto frames = radio.tick(at(20ms));
    ASSERT_FALSE(frames.empty());
    // Mode 01, lower edge 14.049 MHz, upper edge 14.099 MHz.
    EXPECT_EQ(to_hex(frames[0]),
              "FE FE E0 94 27 00 00 01 11 01 00 90 04 14 00 00 90 09 14 00 00 FD");
}

TEST(SimScope, StreamsOnlyWhileScopeAndOutputAreOn) {
    struct Case {
        const char* scope;
        const char* output;
        bool streams;
    };
    for (const Case c : {Case{"27 10 01", "27 11 01", true}, Case{"27 10 01", "27 11 00", false},
                         Case{"27 10 00", "27 11 01", false}}) {
        SimulatedRadio radio(options_for(0), t0);
        ask(radio, c.scope);
        ask(radio, c.output);
        EXPECT_EQ(!radio.tick(at(20ms)).empty(), c.streams) << c.scope << " / " << c.output;
    }
}

TEST(SimScope, SweepRateFollowsTheOption) {
    for (double rate : {5.0, 10.0, 25.0}) {
        SimOptions o = options_for(0);
        o.scope_rate = rate;
        SimulatedRadio radio = streaming_radio(o);
        int sweeps = 0;
        for (auto t = 0ms; t < 2000ms; t += 2ms)
            sweeps += radio.tick(at(t)).empty() ? 0 : 1;
        EXPECT_EQ(sweeps, static_cast<int>(2 * rate)) << rate;
    }
}

TEST(SimScope, SweepsFollowTheOperatingFrequency) {
    SimulatedRadio radio = streaming_radio();
    ask(radio, "05 00 00 05 07 00");
    const auto frames = radio.tick(at(20ms));
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(to_hex(Bytes(frames[0].begin() + 10, frames[0].begin() + 15)), "00 00 05 07 00");
}

TEST(SimScope, SwitchedOffRadioSendsNoSweeps) {
    SimulatedRadio radio = streaming_radio();
    ask(radio, "18 00");
    EXPECT_TRUE(radio.tick(at(20ms)).empty());
    EXPECT_FALSE(radio.next_deadline().has_value());
}

} // namespace
} // namespace kovarel
