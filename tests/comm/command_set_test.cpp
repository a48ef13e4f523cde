#include <algorithm>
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
        {cmd::SetControl{Control::AfGain, 255}, "FE FE 94 E0 14 01 02 55 FD"},
        {cmd::SetControl{Control::RfGain, 0}, "FE FE 94 E0 14 02 00 00 FD"},
        {cmd::SetControl{Control::Squelch, 99}, "FE FE 94 E0 14 03 00 99 FD"},
        {cmd::SetControl{Control::MicGain, 100}, "FE FE 94 E0 14 0B 01 00 FD"},
        {cmd::SetControl{Control::RfPower, 128}, "FE FE 94 E0 14 0A 01 28 FD"},
        {cmd::SetControl{Control::CompLevel, 5}, "FE FE 94 E0 14 0E 00 05 FD"},
        {cmd::SetControl{Control::MonitorLevel, 10}, "FE FE 94 E0 14 15 00 10 FD"},
        {cmd::SetControl{Control::Preamp, 2}, "FE FE 94 E0 16 02 02 FD"},
        {cmd::SetControl{Control::Attenuator, 1}, "FE FE 94 E0 11 20 FD"},
        {cmd::SetControl{Control::Attenuator, 0}, "FE FE 94 E0 11 00 FD"},
        {cmd::SetControl{Control::Agc, 3}, "FE FE 94 E0 16 12 03 FD"},
        {cmd::SetControl{Control::Tuner, 1}, "FE FE 94 E0 1C 01 01 FD"},
        {cmd::SetControl{Control::NoiseBlanker, 1}, "FE FE 94 E0 16 22 01 FD"},
        {cmd::SetControl{Control::NoiseReduction, 0}, "FE FE 94 E0 16 40 00 FD"},
        {cmd::SetControl{Control::NoiseBlankerLevel, 200}, "FE FE 94 E0 14 12 02 00 FD"},
        {cmd::SetControl{Control::NoiseReductionLevel, 77}, "FE FE 94 E0 14 06 00 77 FD"},
        {cmd::SetScope{true}, "FE FE 94 E0 27 10 01 FD | +20ms | FE FE 94 E0 27 11 01 FD"},
        {cmd::SetScopeSpan{50'000},
         "FE FE 94 E0 27 14 00 00 FD | +25ms | FE FE 94 E0 27 15 00 00 50 02 00 00 FD"},
        {cmd::SetScopeSpan{30'000},
         "FE FE 94 E0 27 14 00 00 FD | +25ms | FE FE 94 E0 27 15 00 00 50 00 00 00 FD"},
        {cmd::SetPower{false}, "FE FE 94 E0 18 00 FD"},
        {cmd::SetControl{Control::UsbRxLevel, 128}, "FE FE 94 E0 1A 05 00 60 01 28 FD"},
        {cmd::SetControl{Control::UsbTxLevel, 50}, "FE FE 94 E0 1A 05 00 65 00 50 FD"},
        {cmd::SetControl{Control::KeyerSpeed, 99}, "FE FE 94 E0 14 0C 00 99 FD"},
        {cmd::SetControl{Control::BreakIn, 2}, "FE FE 94 E0 16 47 02 FD"},
        {cmd::SendCwText{"cq test"}, "FE FE 94 E0 17 43 51 20 54 45 53 54 FD"},
        {cmd::SendCwText{"^ar 5nn"}, "FE FE 94 E0 17 5E 41 52 20 35 4E 4E FD"},
        {cmd::SendCwText{"599 café"}, ""},
        {cmd::SendCwText{""}, ""},
        {cmd::StopCw{}, "FE FE 94 E0 17 FF FD"},
        {cmd::PlayVoiceMemory{3}, "FE FE 94 E0 28 00 03 FD"},
        {cmd::PlayVoiceMemory{0}, "FE FE 94 E0 28 00 00 FD"},
        {cmd::PlayVoiceMemory{9}, ""},
        {cmd::Stop{}, ""},
    };
    for (const auto& c : cases) {
        LinkState state;
        EXPECT_EQ(wire_of(encode_command(c.command, 0x94, state)), c.wire)
            << "variant " << c.command.index();
    }
}

// A text longer than one frame goes as frames of 30 characters at most, cut between words, a
// group pause apart; the release that follows it stops the keyer first.
TEST(CommandEncoding, LongTextGoesInFramesAndTheReleaseStopsTheKeyerFirst) {
    LinkState state;
    const auto steps =
        encode_command(cmd::SendCwText{"cq cq cq test de f4kov f4kov test k"}, 0x94, state);
    ASSERT_EQ(steps.size(), 3u);
    std::vector<std::string> texts;
    for (const auto& step : {steps[0], steps[2]}) {
        const Bytes& bytes = std::get<WireWrite>(step).bytes;
        EXPECT_EQ(bytes[4], 0x17);
        texts.emplace_back(bytes.begin() + 5, bytes.end() - 1);
    }
    EXPECT_EQ(std::get<WirePause>(steps[1]).duration, group_frame_gap);
    EXPECT_EQ(texts, (std::vector<std::string>{"CQ CQ CQ TEST DE F4KOV F4KOV ", "TEST K"}));
    EXPECT_TRUE(state.cw_text_sent);
    EXPECT_EQ(wire_of(encode_command(cmd::SetPtt{false}, 0x94, state)),
              "FE FE 94 E0 17 FF FD | +20ms | FE FE 94 E0 1C 00 00 FD");
    EXPECT_FALSE(state.cw_text_sent);
    EXPECT_EQ(wire_of(encode_command(cmd::SetPtt{false}, 0x94, state)), "FE FE 94 E0 1C 00 00 FD")
        << "once stopped, a release is the release alone";
    encode_command(cmd::SendCwText{"tu"}, 0x94, state);
    encode_command(cmd::StopCw{}, 0x94, state);
    EXPECT_FALSE(state.cw_text_sent) << "a stop leaves nothing to stop at the release";
}

// Voice memories are played only by the models that have them.
TEST(CommandEncoding, VoiceMemoryFollowsTheModelTable) {
    for (const RadioModel& model : radio_models) {
        LinkState state;
        const auto steps = encode_command(cmd::PlayVoiceMemory{1}, model, state);
        EXPECT_EQ(steps.size(), model.has_voice_memories ? 1u : 0u) << model.short_name;
    }
    EXPECT_FALSE(radio_model_at(3).has_voice_memories) << "the IC-7100 has no 28 command";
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
        {"FE FE E0 94 11 20 FD", ev::Control{Control::Attenuator, 1}},
        {"FE FE E0 94 11 00 FD", ev::Control{Control::Attenuator, 0}},
        {"FE FE E0 94 14 01 01 28 FD", ev::Control{Control::AfGain, 128}},
        {"FE FE E0 94 14 02 00 10 FD", ev::Control{Control::RfGain, 10}},
        {"FE FE E0 94 14 03 00 00 FD", ev::Control{Control::Squelch, 0}},
        {"FE FE E0 94 14 06 00 07 FD", ev::Control{Control::NoiseReductionLevel, 7}},
        {"FE FE E0 94 14 0A 02 55 FD", ev::Control{Control::RfPower, 255}},
        {"FE FE E0 94 14 0A 03 10 FD", ev::Control{Control::RfPower, 255}},
        {"FE FE E0 94 14 0B 00 50 FD", ev::Control{Control::MicGain, 50}},
        {"FE FE E0 94 14 0E 00 60 FD", ev::Control{Control::CompLevel, 60}},
        {"FE FE E0 94 14 12 01 00 FD", ev::Control{Control::NoiseBlankerLevel, 100}},
        {"FE FE E0 94 14 15 00 01 FD", ev::Control{Control::MonitorLevel, 1}},
        {"FE FE E0 94 14 99 00 01 FD", std::nullopt},
        {"FE FE E0 94 16 02 01 FD", ev::Control{Control::Preamp, 1}},
        {"FE FE E0 94 16 12 02 FD", ev::Control{Control::Agc, 2}},
        {"FE FE E0 94 16 22 01 FD", ev::Control{Control::NoiseBlanker, 1}},
        {"FE FE E0 94 16 40 00 FD", ev::Control{Control::NoiseReduction, 0}},
        {"FE FE E0 94 16 33 01 FD", std::nullopt},
        {"FE FE E0 94 1A 05 00 60 01 28 FD", ev::Control{Control::UsbRxLevel, 128}},
        {"FE FE E0 94 1A 05 00 65 00 99 FD", ev::Control{Control::UsbTxLevel, 99}},
        {"FE FE E0 94 1A 05 00 61 00 99 FD", std::nullopt},
        {"FE FE E0 94 1C 01 01 FD", ev::Control{Control::Tuner, 1}},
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
                if constexpr (std::is_same_v<T, ev::ScopeLine> ||
                              std::is_same_v<T, ev::LinkError>) {
                    FAIL() << c.frame;
                } else {
                    const auto& want = std::get<T>(*c.expected);
                    EXPECT_EQ(std::memcmp(&got, &want, sizeof(T)), 0) << c.frame;
                }
            },
            events[0]);
    }
}

// What the console writes for a control is what it reads back: the transceiver's reply to a
// control query is the set frame with the addresses swapped.
TEST(ReplyDecoding, EveryControlSetReadsBackAsItsReport) {
    for (const ControlRow& row : control_table) {
        const auto middle = static_cast<std::uint8_t>((row.encoding.low + row.encoding.high) / 2);
        for (const std::uint8_t value : {row.encoding.low, middle, row.encoding.high}) {
            LinkState state;
            const auto steps = encode_command(cmd::SetControl{row.control, value}, 0x94, state);
            ASSERT_EQ(steps.size(), 1u) << row.settings_key;
            Bytes reply = std::get<WireWrite>(steps[0]).bytes;
            std::swap(reply[2], reply[3]);
            ReplyDecoder decoder(radio_models[0]);
            std::vector<LinkEvent> events;
            decoder.decode(reply, state, [&](LinkEvent e) { events.push_back(std::move(e)); });
            ASSERT_EQ(events.size(), 1u) << row.settings_key;
            const auto* report = std::get_if<ev::Control>(&events[0]);
            ASSERT_NE(report, nullptr) << row.settings_key;
            EXPECT_EQ(report->control, row.control) << row.settings_key;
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

// The radio's own data flag, read back: each reply in turn, on one decoder, and the mode report
// it gives (none when the reply alone cannot say the mode).
TEST(ReplyDecoding, DataFlagReadFromTheRadioReachesTheModeReport) {
    struct Step {
        const char* frame;
        std::optional<ev::Mode> expected;
    };
    struct Case {
        const RadioModel& model;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases{
        {radio_models[0], // 26 00: mode, data flag, filter of the selected VFO
         {{"FE FE E0 94 26 00 01 01 02 FD", ev::Mode{2, OperatingMode::Usb, true}},
          {"FE FE E0 94 04 01 02 FD", ev::Mode{2, OperatingMode::Usb, true}},
          {"FE FE E0 94 26 00 00 00 01 FD", ev::Mode{1, OperatingMode::Lsb, false}},
          {"FE FE E0 94 04 00 01 FD", ev::Mode{1, OperatingMode::Lsb, false}},
          {"FE FE E0 94 26 01 01 01 02 FD", std::nullopt}}}, // the other VFO: no mode report
        {radio_models[3],                               // IC-7100: 1A 06, data flag and data filter
         {{"FE FE E0 88 1A 06 01 03 FD", std::nullopt}, // no mode read yet
          {"FE FE E0 88 04 01 02 FD", ev::Mode{2, OperatingMode::Usb, true}},
          {"FE FE E0 88 1A 06 00 00 FD", ev::Mode{2, OperatingMode::Usb, false}},
          {"FE FE E0 88 1A 06 01 03 FD", ev::Mode{3, OperatingMode::Usb, true}},
          {"FE FE E0 88 04 01 02 FD", ev::Mode{2, OperatingMode::Usb, true}}}},
    };
    for (const Case& c : cases) {
        ReplyDecoder decoder(c.model);
        LinkState state;
        for (const Step& step : c.steps) {
            const auto events = decode(decoder, state, step.frame);
            if (!step.expected) {
                EXPECT_TRUE(std::none_of(events.begin(), events.end(), [](const LinkEvent& e) {
                    return std::holds_alternative<ev::Mode>(e);
                })) << step.frame;
                continue;
            }
            ASSERT_EQ(events.size(), 1u) << step.frame;
            const auto* mode = std::get_if<ev::Mode>(&events[0]);
            ASSERT_NE(mode, nullptr) << step.frame;
            EXPECT_EQ(mode->mode, step.expected->mode) << step.frame;
            EXPECT_EQ(mode->filter, step.expected->filter) << step.frame;
            EXPECT_EQ(mode->data, step.expected->data) << step.frame;
        }
    }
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
