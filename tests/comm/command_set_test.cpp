#include <gtest/gtest.h>

#include <cstring>

#include "comm/command_set.h"
#include "fake_link.h"

using namespace kovarel;
using kovarel::testing::hex;

namespace {

// The frames of a command joined by "|", pauses as "+Nms".
std::string wire_of(const std::vector<WireStep>& steps) {
    std::string out;
    char buffer[4];
    for (const auto& step : steps) {
        if (!out.empty()) out += " | ";
        if (const auto* pause = std::get_if<WirePause>(&step)) {
            out += "+" + std::to_string(pause->duration.count()) + "ms";
            continue;
        }
        const auto& bytes = std::get<WireWrite>(step).bytes;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            std::snprintf(buffer, sizeof buffer, "%02X", bytes[i]);
            out += (i ? " " : "") + std::string(buffer);
        }
    }
    return out;
}

std::vector<LinkEvent> decode(ReplyDecoder& decoder, LinkState& state, const char* frame) {
    std::vector<LinkEvent> events;
    decoder.decode(hex(frame), state, [&](LinkEvent e) { events.push_back(std::move(e)); });
    return events;
}

} // namespace

TEST(CommandEncoding, EveryCommandWritesItsFrames) {
    struct Case {
        LinkCommand command;
        const char* wire;
    };
    const std::vector<Case> cases{
        {cmd::SetFrequency{14'074'000}, "FE FE 94 E0 05 00 40 07 14 00 FD"},
        {cmd::SetMode{2, OperatingMode::Usb}, "FE FE 94 E0 06 01 02 FD"},
        {cmd::SetDataMode{false}, "FE FE 94 E0 1A 06 00 00 FD"},
        {cmd::SetPtt{true}, "FE FE 94 E0 1C 00 01 FD"},
        {cmd::SetPtt{false}, "FE FE 94 E0 1C 00 00 FD"},
        {cmd::SelectVfo{false}, "FE FE 94 E0 07 00 FD"},
        {cmd::SelectVfo{true}, "FE FE 94 E0 07 01 FD"},
        {cmd::SwapVfo{}, "FE FE 94 E0 07 B0 FD"},
        {cmd::EqualizeVfo{}, "FE FE 94 E0 07 A0 FD"},
        {cmd::SetSplit{true}, "FE FE 94 E0 0F 01 FD"},
        {cmd::SetLevel{Level::AfGain, 255}, "FE FE 94 E0 14 01 02 55 FD"},
        {cmd::SetLevel{Level::RfGain, 0}, "FE FE 94 E0 14 02 00 00 FD"},
        {cmd::SetLevel{Level::Squelch, 99}, "FE FE 94 E0 14 03 00 99 FD"},
        {cmd::SetLevel{Level::MicGain, 100}, "FE FE 94 E0 14 0B 01 00 FD"},
        {cmd::SetLevel{Level::RfPower, 128}, "FE FE 94 E0 14 0A 01 28 FD"},
        {cmd::SetLevel{Level::CompLevel, 5}, "FE FE 94 E0 14 0E 00 05 FD"},
        {cmd::SetLevel{Level::MonitorLevel, 10}, "FE FE 94 E0 14 15 00 10 FD"},
        {cmd::SetPreamp{2}, "FE FE 94 E0 16 02 02 FD"},
        {cmd::SetAttenuator{true}, "FE FE 94 E0 11 20 FD"},
        {cmd::SetAttenuator{false}, "FE FE 94 E0 11 00 FD"},
        {cmd::SetAgc{3}, "FE FE 94 E0 16 12 03 FD"},
        {cmd::SetTuner{true}, "FE FE 94 E0 1C 01 01 FD"},
        {cmd::SetNoiseBlanker{true}, "FE FE 94 E0 16 22 01 FD"},
        {cmd::SetNoiseReduction{false}, "FE FE 94 E0 16 40 00 FD"},
        {cmd::SetLevel{Level::NoiseBlankerLevel, 200}, "FE FE 94 E0 14 12 02 00 FD"},
        {cmd::SetLevel{Level::NoiseReductionLevel, 77}, "FE FE 94 E0 14 06 00 77 FD"},
        {cmd::SetScope{true}, "FE FE 94 E0 27 10 01 FD | +20ms | FE FE 94 E0 27 11 01 FD"},
        {cmd::SetScopeSpan{50'000},
         "FE FE 94 E0 27 14 00 00 FD | +25ms | FE FE 94 E0 27 15 00 00 50 02 00 00 FD"},
        {cmd::SetScopeSpan{30'000},
         "FE FE 94 E0 27 14 00 00 FD | +25ms | FE FE 94 E0 27 15 00 00 50 00 00 00 FD"},
        {cmd::SetPower{false}, "FE FE 94 E0 18 00 FD"},
        {cmd::SetLevel{Level::UsbRxLevel, 128}, "FE FE 94 E0 1A 05 00 60 01 28 FD"},
        {cmd::SetLevel{Level::UsbTxLevel, 50}, "FE FE 94 E0 1A 05 00 65 00 50 FD"},
        {cmd::Stop{}, ""},
    };
    for (const auto& c : cases) {
        LinkState state;
        EXPECT_EQ(wire_of(encode_command(c.command, 0x94, state)), c.wire)
            << "variant " << c.command.index();
    }
}

TEST(CommandEncoding, DataModeSendsTheFilterOfTheLastSetMode) {
    LinkState state;
    EXPECT_EQ(wire_of(encode_command(cmd::SetDataMode{true}, 0x94, state)),
              "FE FE 94 E0 1A 06 01 01 FD");
    EXPECT_TRUE(state.data_mode);
    encode_command(cmd::SetMode{2, OperatingMode::Usb}, 0x94, state);
    EXPECT_EQ(wire_of(encode_command(cmd::SetDataMode{true}, 0x94, state)),
              "FE FE 94 E0 1A 06 01 02 FD");
    encode_command(cmd::SetDataMode{false}, 0x94, state);
    EXPECT_FALSE(state.data_mode);
}

TEST(CommandEncoding, PttChangesTheTransmittingFlagAtOnce) {
    LinkState state;
    encode_command(cmd::SetPtt{true}, 0x94, state);
    EXPECT_TRUE(state.transmitting);
    encode_command(cmd::SetPtt{false}, 0x94, state);
    EXPECT_FALSE(state.transmitting);
}

TEST(CommandEncoding, PowerOnWaitsThenWritesOneBurstOf157Bytes) {
    LinkState state;
    const auto steps = encode_command(cmd::SetPower{true}, 0xA4, state);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(std::get<WirePause>(steps[0]).duration, std::chrono::milliseconds(350));
    const auto& burst = std::get<WireWrite>(steps[1]);
    ASSERT_EQ(burst.bytes.size(), 157u);
    EXPECT_TRUE(burst.flush);
    EXPECT_TRUE(std::all_of(burst.bytes.begin(), burst.bytes.begin() + 150,
                            [](std::uint8_t b) { return b == 0xFE; }));
    EXPECT_EQ(Bytes(burst.bytes.begin() + 150, burst.bytes.end()), hex("FE FE A4 E0 18 01 FD"));
}

TEST(ReplyDecoding, FramesBecomeReports) {
    struct Case {
        const char* frame;
        std::optional<LinkEvent> expected;
    };
    const std::vector<Case> cases{
        {"FE FE E0 94 03 00 40 07 14 00 FD", ev::Frequency{14'074'000}},
        {"FE FE 00 94 00 00 40 07 14 00 FD", ev::Frequency{14'074'000}},
        {"FE FE 00 94 00 00 00 50 45 01 FD", std::nullopt}, // 145.5 MHz: outside the IC-7300
        {"FE FE E0 94 03 00 40 07 14 FD", std::nullopt},    // too short
        {"FE FE E0 94 04 01 02 FD", ev::Mode{2, OperatingMode::Usb, false}},
        {"FE FE E0 94 04 03 01 01 FD", ev::Mode{1, OperatingMode::Cw, true}},
        {"FE FE E0 94 04 01 00 03 FD", ev::Mode{3, OperatingMode::Usb, false}},
        {"FE FE E0 94 04 04 01 FD", std::nullopt},
        {"FE FE E0 94 04 06 01 FD", std::nullopt},
        {"FE FE E0 94 07 01 FD", ev::Vfo{true}},
        {"FE FE E0 94 07 02 FD", std::nullopt},
        {"FE FE E0 94 0F 01 FD", ev::Split{true}},
        {"FE FE E0 94 15 02 01 20 FD", ev::Meter{0x02, 120}},
        {"FE FE E0 94 15 11 FD", std::nullopt},
        {"FE FE E0 94 11 20 FD", ev::Attenuator{true}},
        {"FE FE E0 94 11 00 FD", ev::Attenuator{false}},
        {"FE FE E0 94 14 01 01 28 FD", ev::Level{Level::AfGain, 128}},
        {"FE FE E0 94 14 02 00 10 FD", ev::Level{Level::RfGain, 10}},
        {"FE FE E0 94 14 03 00 00 FD", ev::Level{Level::Squelch, 0}},
        {"FE FE E0 94 14 06 00 07 FD", ev::Level{Level::NoiseReductionLevel, 7}},
        {"FE FE E0 94 14 0A 02 55 FD", ev::Level{Level::RfPower, 255}},
        {"FE FE E0 94 14 0A 03 10 FD", ev::Level{Level::RfPower, 255}},
        {"FE FE E0 94 14 0B 00 50 FD", ev::Level{Level::MicGain, 50}},
        {"FE FE E0 94 14 0E 00 60 FD", ev::Level{Level::CompLevel, 60}},
        {"FE FE E0 94 14 12 01 00 FD", ev::Level{Level::NoiseBlankerLevel, 100}},
        {"FE FE E0 94 14 15 00 01 FD", ev::Level{Level::MonitorLevel, 1}},
        {"FE FE E0 94 14 99 00 01 FD", std::nullopt},
        {"FE FE E0 94 16 02 01 FD", ev::Preamp{1}},
        {"FE FE E0 94 16 12 02 FD", ev::Agc{2}},
        {"FE FE E0 94 16 22 01 FD", ev::NoiseBlanker{true}},
        {"FE FE E0 94 16 40 00 FD", ev::NoiseReduction{false}},
        {"FE FE E0 94 16 33 01 FD", std::nullopt},
        {"FE FE E0 94 1A 05 00 60 01 28 FD", ev::Level{Level::UsbRxLevel, 128}},
        {"FE FE E0 94 1A 05 00 65 00 99 FD", ev::Level{Level::UsbTxLevel, 99}},
        {"FE FE E0 94 1A 05 00 61 00 99 FD", std::nullopt},
        {"FE FE E0 94 1C 01 01 FD", ev::Tuner{true}},
        {"FE FE E0 94 1C 00 01 FD", ev::Transmit{true}},
        {"FE FE E0 94 FB FD", std::nullopt},
        {"FE FE E0 94 FA FD", std::nullopt},
    };
    for (const auto& c : cases) {
        ReplyDecoder decoder(radio_models[0]);
        LinkState state;
        const auto events = decode(decoder, state, c.frame);
        if (!c.expected) {
            EXPECT_TRUE(events.empty()) << c.frame;
            continue;
        }
        ASSERT_EQ(events.size(), 1u) << c.frame;
        EXPECT_EQ(events[0].index(), c.expected->index()) << c.frame;
        // Compare payloads through their bytes: every report is a plain record.
        std::visit(
            [&](const auto& got) {
                using T = std::decay_t<decltype(got)>;
                if constexpr (std::is_same_v<T, ev::ScopeLine> || std::is_same_v<T, ev::LinkError>) {
                    FAIL() << c.frame;
                } else {
                    const auto& want = std::get<T>(*c.expected);
                    EXPECT_EQ(std::memcmp(&got, &want, sizeof(T)), 0) << c.frame;
                }
            },
            events[0]);
    }
}

// What the console writes for a level is what it reads back: the transceiver's reply to a
// level query is the set frame with the addresses swapped.
TEST(ReplyDecoding, EveryLevelSetReadsBackAsItsReport) {
    for (const LevelRow& row : level_table) {
        for (const std::uint8_t value : {0, 99, 128, 255}) {
            LinkState state;
            const auto steps = encode_command(cmd::SetLevel{row.level, value}, 0x94, state);
            ASSERT_EQ(steps.size(), 1u) << row.settings_key;
            Bytes reply = std::get<WireWrite>(steps[0]).bytes;
            std::swap(reply[2], reply[3]);
            ReplyDecoder decoder(radio_models[0]);
            std::vector<LinkEvent> events;
            decoder.decode(reply, state, [&](LinkEvent e) { events.push_back(std::move(e)); });
            ASSERT_EQ(events.size(), 1u) << row.settings_key;
            const auto* report = std::get_if<ev::Level>(&events[0]);
            ASSERT_NE(report, nullptr) << row.settings_key;
            EXPECT_EQ(report->level, row.level) << row.settings_key;
            EXPECT_EQ(report->value, value) << row.settings_key << " " << int(value);
        }
    }
}

TEST(ReplyDecoding, ShortModeReplyCarriesTheDataFlagLastSent) {
    ReplyDecoder decoder(radio_models[0]);
    LinkState state;
    state.data_mode = true;
    const auto events = decode(decoder, state, "FE FE E0 94 04 01 02 FD");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(std::get<ev::Mode>(events[0]).data);
}

TEST(ReplyDecoding, FrequencyIsVettedByTheModelsRange) {
    ReplyDecoder ic9700(radio_models[2]);
    LinkState state;
    const auto events = decode(ic9700, state, "FE FE E0 A2 03 00 00 50 45 01 FD");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(std::get<ev::Frequency>(events[0]).hz, 145'500'000u);
    EXPECT_TRUE(decode(ic9700, state, "FE FE E0 A2 03 00 00 00 00 00 FD").empty()); // 0 Hz
}

TEST(ReplyDecoding, TransmitStateReplySetsTheWorkersFlag) {
    ReplyDecoder decoder(radio_models[0]);
    LinkState state;
    decode(decoder, state, "FE FE E0 94 1C 00 01 FD");
    EXPECT_TRUE(state.transmitting);
    decode(decoder, state, "FE FE E0 94 1C 00 00 FD");
    EXPECT_FALSE(state.transmitting);
}
