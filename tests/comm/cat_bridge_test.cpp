#include <gtest/gtest.h>

#include "comm/cat_bridge.h"
#include "fake_link.h"

using namespace kovarel;
using kovarel::testing::hex;

namespace {

struct BridgeRig {
    CommandSender sender;
    CommandReceiver commands;
    std::unique_ptr<CatBridge> bridge;

    explicit BridgeRig(const RadioModel& model = radio_models[0]) {
        auto [tx, rx] = MessageQueue<LinkCommand>::create();
        sender = tx;
        commands = std::move(rx);
        bridge = std::make_unique<CatBridge>(model, std::move(tx));
    }
    std::vector<LinkCommand> queued() {
        std::vector<LinkCommand> out;
        LinkCommand c;
        while (commands.try_receive(c) == ReceiveStatus::Item)
            out.push_back(c);
        return out;
    }
};

} // namespace

TEST(CatBridge, AnswersFromItsViewOfTheRadio) {
    struct Case {
        const char* name;
        std::vector<LinkEvent> reports;
        const char* request;
        const char* answer; // empty: no answer
    };
    const std::vector<Case> cases{
        {"frequency before any report",
         {},
         "FE FE 94 E0 03 FD",
         "FE FE E0 94 03 00 40 07 14 00 FD"},
        {"mode before any report", {}, "FE FE 94 E0 04 FD", "FE FE E0 94 04 01 01 FD"},
        {"reported frequency",
         {ev::Frequency{7'100'000}},
         "FE FE 94 E0 03 FD",
         "FE FE E0 94 03 00 00 10 07 00 FD"},
        {"data mode answer",
         {ev::Mode{2, OperatingMode::Usb, true}},
         "FE FE 94 E0 04 FD",
         "FE FE E0 94 04 01 02 01 FD"},
        {"set RTTY, which the console has not, acknowledged only",
         {},
         "FE FE 94 E0 06 04 01 FD",
         "FE FE E0 94 FB FD"},
        {"set CW with filter 4 acknowledged only",
         {},
         "FE FE 94 E0 06 03 04 FD",
         "FE FE E0 94 FB FD"},
        {"other address unanswered", {}, "FE FE 98 E0 03 FD", ""},
        {"other source unanswered", {}, "FE FE 94 E1 03 FD", ""},
        {"selected VFO frequency (25 00)",
         {ev::Frequency{7'074'000}},
         "FE FE 94 E0 25 00 FD",
         "FE FE E0 94 25 00 00 40 07 07 00 FD"},
        {"unselected VFO refused, nothing reports it (25 01)",
         {ev::Frequency{7'074'000}, ev::Vfo{true}, ev::Frequency{14'200'000}},
         "FE FE 94 E0 25 01 FD",
         "FE FE E0 94 FA FD"},
        {"unselected VFO refused before any report (25 01)",
         {},
         "FE FE 94 E0 25 01 FD",
         "FE FE E0 94 FA FD"},
        {"a VFO report leaves the reported frequency",
         {ev::Frequency{7'074'000}, ev::Vfo{true}},
         "FE FE 94 E0 03 FD",
         "FE FE E0 94 03 00 40 07 07 00 FD"},
        {"a VFO report leaves the selected VFO frequency (25 00)",
         {ev::Frequency{7'074'000}, ev::Vfo{true}},
         "FE FE 94 E0 25 00 FD",
         "FE FE E0 94 25 00 00 40 07 07 00 FD"},
        {"mode, data and filter (26 00)",
         {ev::Mode{3, OperatingMode::Lsb, true}},
         "FE FE 94 E0 26 00 FD",
         "FE FE E0 94 26 00 00 01 03 FD"},
        {"26 set of the unselected VFO acknowledged only",
         {},
         "FE FE 94 E0 26 01 03 00 01 FD",
         "FE FE E0 94 FB FD"},
        {"26 set of CW-R acknowledged only",
         {},
         "FE FE 94 E0 26 00 07 00 01 FD",
         "FE FE E0 94 FB FD"},
        {"bare power query refused", {}, "FE FE 94 E0 18 FD", "FE FE E0 94 FA FD"},
        {"tuner acknowledged", {}, "FE FE 94 E0 1C 01 01 FD", "FE FE E0 94 FB FD"},
    };
    for (const auto& c : cases) {
        BridgeRig rig;
        for (const auto& report : c.reports)
            rig.bridge->apply(report);
        const auto answer = rig.bridge->answer(hex(c.request));
        if (*c.answer == '\0') {
            EXPECT_FALSE(answer) << c.name;
        } else {
            ASSERT_TRUE(answer) << c.name;
            EXPECT_EQ(*answer, hex(c.answer)) << c.name;
        }
        EXPECT_TRUE(rig.queued().empty()) << c.name;
    }
}

TEST(CatBridge, FrequencyAndPttRequestsBecomeCommands) {
    struct Case {
        const char* name;
        const RadioModel& model;
        const char* request;
        std::optional<LinkCommand> queued;
    };
    const std::vector<Case> cases{
        {"PTT on", radio_models[0], "FE FE 94 E0 1C 00 01 FD", cmd::SetPtt{true}},
        {"PTT off", radio_models[0], "FE FE 94 E0 1C 00 00 FD", cmd::SetPtt{false}},
        {"145.5 MHz outside the IC-7300", radio_models[0], "FE FE 94 E0 05 00 00 50 45 01 FD",
         std::nullopt},
        {"145.5 MHz on the IC-9700", radio_models[2], "FE FE A2 E0 05 00 00 50 45 01 FD",
         cmd::SetFrequency{145'500'000}},
        {"short set frequency", radio_models[0], "FE FE 94 E0 05 00 00 10 07 FD", std::nullopt},
        {"set selected VFO (25 00)", radio_models[0], "FE FE 94 E0 25 00 00 00 10 07 00 FD",
         cmd::SetFrequency{7'100'000}},
        {"set unselected VFO not carried out", radio_models[0],
         "FE FE 94 E0 25 01 00 00 10 07 00 FD", std::nullopt},
    };
    for (const auto& c : cases) {
        BridgeRig rig(c.model);
        const auto answer = rig.bridge->answer(hex(c.request));
        ASSERT_TRUE(answer) << c.name;
        EXPECT_EQ((*answer)[4], civ_ack) << c.name;
        const auto queued = rig.queued();
        if (!c.queued) {
            EXPECT_TRUE(queued.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(queued.size(), 1u) << c.name;
        EXPECT_EQ(queued[0].index(), c.queued->index()) << c.name;
        if (const auto* f = std::get_if<cmd::SetFrequency>(&queued[0])) {
            EXPECT_EQ(f->hz, std::get<cmd::SetFrequency>(*c.queued).hz) << c.name;
        }
        if (const auto* p = std::get_if<cmd::SetPtt>(&queued[0])) {
            EXPECT_EQ(p->transmit, std::get<cmd::SetPtt>(*c.queued).transmit) << c.name;
        }
    }
}

// A program's keyer and voice memory frames go on to the radio as the console's own commands,
// read here as the frames the worker would write for them.
TEST(CatBridge, KeyerAndVoiceMemoryFramesGoOnToTheRadio) {
    struct Case {
        const char* name;
        const RadioModel& model;
        const char* request;
        std::uint8_t answer;
        const char* written; // what the queued command writes, "" for nothing queued
    };
    const std::vector<Case> cases{
        {"a text", radio_models[0], "FE FE 94 E0 17 43 51 20 54 46 53 54 FD", civ_ack,
         "FE FE 94 E0 17 43 51 20 54 46 53 54 FD"},
        {"lower case goes up", radio_models[0], "FE FE 94 E0 17 74 75 FD", civ_ack,
         "FE FE 94 E0 17 54 55 FD"},
        {"the stop", radio_models[0], "FE FE 94 E0 17 FF FD", civ_ack, "FE FE 94 E0 17 FF FD"},
        {"a character the keyer refuses", radio_models[0], "FE FE 94 E0 17 54 21 FD", civ_nak, ""},
        {"no text", radio_models[0], "FE FE 94 E0 17 FD", civ_nak, ""},
        {"voice memory 2", radio_models[0], "FE FE 94 E0 28 00 02 FD", civ_ack,
         "FE FE 94 E0 28 00 02 FD"},
        {"voice memory stop on the IC-705", radio_models[1], "FE FE A4 E0 28 00 00 FD", civ_ack,
         "FE FE A4 E0 28 00 00 FD"},
        {"voice memory 9", radio_models[0], "FE FE 94 E0 28 00 09 FD", civ_nak, ""},
        {"the IC-7100 has no voice memory command", radio_models[3], "FE FE 88 E0 28 00 01 FD",
         civ_nak, ""},
    };
    for (const auto& c : cases) {
        BridgeRig rig(c.model);
        const auto answer = rig.bridge->answer(hex(c.request));
        ASSERT_TRUE(answer) << c.name;
        EXPECT_EQ((*answer)[4], c.answer) << c.name;
        const auto queued = rig.queued();
        if (std::string(c.written).empty()) {
            EXPECT_TRUE(queued.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(queued.size(), 1u) << c.name;
        LinkState state;
        const auto steps = encode_command(queued[0], c.model, state);
        ASSERT_EQ(steps.size(), 1u) << c.name;
        EXPECT_EQ(std::get<WireWrite>(steps[0]).bytes, hex(c.written)) << c.name;
    }
}

TEST(CatBridge, ModeRequestsBecomeModeAndDataCommandsReadBackAtOnce) {
    struct Case {
        const char* name;
        const char* request;
        std::vector<LinkCommand> queued;
        const char* read_04; // the mode read right after
        const char* read_26; // the mode, data and filter read right after
    };
    const std::vector<Case> cases{
        {"set CW with its filter (06)",
         "FE FE 94 E0 06 03 02 FD",
         {cmd::SetMode{2, OperatingMode::Cw}},
         "FE FE E0 94 04 03 02 FD",
         "FE FE E0 94 26 00 03 00 02 FD"},
        {"set LSB keeping the filter (06 without one)",
         "FE FE 94 E0 06 00 FD",
         {cmd::SetMode{1, OperatingMode::Lsb}},
         "FE FE E0 94 04 00 01 FD",
         "FE FE E0 94 26 00 00 00 01 FD"},
        {"USB with data, filter 1 (26 00): Hamlib's PKTUSB",
         "FE FE 94 E0 26 00 01 01 01 FD",
         {cmd::SetMode{1, OperatingMode::Usb}, cmd::SetDataMode{true}},
         "FE FE E0 94 04 01 01 01 FD",
         "FE FE E0 94 26 00 01 01 01 FD"},
        {"FM without data, filter 3 (26 00)",
         "FE FE 94 E0 26 00 05 00 03 FD",
         {cmd::SetMode{3, OperatingMode::Fm}, cmd::SetDataMode{false}},
         "FE FE E0 94 04 05 03 FD",
         "FE FE E0 94 26 00 05 00 03 FD"},
        {"AM with data, no filter (26 00)",
         "FE FE 94 E0 26 00 02 01 FD",
         {cmd::SetMode{1, OperatingMode::Am}, cmd::SetDataMode{true}},
         "FE FE E0 94 04 02 01 01 FD",
         "FE FE E0 94 26 00 02 01 01 FD"},
    };
    for (const auto& c : cases) {
        BridgeRig rig;
        EXPECT_EQ(rig.bridge->answer(hex(c.request)), hex("FE FE E0 94 FB FD")) << c.name;
        const auto queued = rig.queued();
        ASSERT_EQ(queued.size(), c.queued.size()) << c.name;
        for (std::size_t i = 0; i < queued.size(); ++i) {
            ASSERT_EQ(queued[i].index(), c.queued[i].index()) << c.name;
            if (const auto* m = std::get_if<cmd::SetMode>(&queued[i])) {
                EXPECT_EQ(m->mode, std::get<cmd::SetMode>(c.queued[i]).mode) << c.name;
                EXPECT_EQ(m->filter, std::get<cmd::SetMode>(c.queued[i]).filter) << c.name;
            }
            if (const auto* d = std::get_if<cmd::SetDataMode>(&queued[i])) {
                EXPECT_EQ(d->on, std::get<cmd::SetDataMode>(c.queued[i]).on) << c.name;
            }
        }
        EXPECT_EQ(rig.bridge->answer(hex("FE FE 94 E0 04 FD")), hex(c.read_04)) << c.name;
        EXPECT_EQ(rig.bridge->answer(hex("FE FE 94 E0 26 00 FD")), hex(c.read_26)) << c.name;
        // The radio's next report has the last word.
        rig.bridge->apply(ev::Mode{1, OperatingMode::Usb, false});
        EXPECT_EQ(rig.bridge->answer(hex("FE FE 94 E0 04 FD")), hex("FE FE E0 94 04 01 01 FD"))
            << c.name;
    }
}

TEST(CatBridge, ModeRequestNeedsRoomForBothCommands) {
    BridgeRig rig;
    for (std::size_t i = 0; i + 1 < peer_backlog_limit; ++i)
        rig.bridge->answer(hex("FE FE 94 E0 1C 00 01 FD"));
    EXPECT_EQ(rig.bridge->answer(hex("FE FE 94 E0 26 00 01 01 01 FD")), hex("FE FE E0 94 FA FD"));
    EXPECT_EQ(rig.bridge->answer(hex("FE FE 94 E0 04 FD")), hex("FE FE E0 94 04 01 01 FD"))
        << "a refused request leaves the view alone";
    EXPECT_EQ(rig.bridge->answer(hex("FE FE 94 E0 06 03 01 FD")), hex("FE FE E0 94 FB FD"))
        << "one command still fits";
    EXPECT_EQ(rig.queued().size(), peer_backlog_limit);
}

TEST(CatBridge, AcceptedFrequencySetIsReadBackAtOnceUntilTheRadioReports) {
    struct Case {
        const char* name;
        const char* set;
        std::uint64_t read_back; // by 03 and by 25 00
    };
    for (const auto& c : std::initializer_list<Case>{
             {"set frequency (05)", "FE FE 94 E0 05 00 00 05 07 00 FD", 7'050'000},
             {"set selected VFO (25 00)", "FE FE 94 E0 25 00 00 00 05 07 00 FD", 7'050'000},
             {"outside the radio's range", "FE FE 94 E0 05 00 00 50 45 01 FD", 14'074'000},
             {"short set frequency", "FE FE 94 E0 05 00 00 05 07 FD", 14'074'000},
             {"set unselected VFO (25 01)", "FE FE 94 E0 25 01 00 00 05 07 00 FD", 14'074'000},
         }) {
        BridgeRig rig;
        ASSERT_EQ(rig.bridge->answer(hex(c.set)), hex("FE FE E0 94 FB FD")) << c.name;
        EXPECT_EQ(rig.bridge->frequency(), c.read_back) << c.name;
        const auto bcd = encode_frequency(c.read_back);
        Bytes read_03 = hex("FE FE E0 94 03");
        read_03.insert(read_03.end(), bcd.begin(), bcd.end());
        read_03.push_back(0xFD);
        EXPECT_EQ(rig.bridge->answer(hex("FE FE 94 E0 03 FD")), read_03) << c.name;
        Bytes read_25 = hex("FE FE E0 94 25 00");
        read_25.insert(read_25.end(), bcd.begin(), bcd.end());
        read_25.push_back(0xFD);
        EXPECT_EQ(rig.bridge->answer(hex("FE FE 94 E0 25 00 FD")), read_25) << c.name;
        // The radio's next report has the last word, whatever it says.
        rig.bridge->apply(ev::Frequency{14'074'000});
        EXPECT_EQ(rig.bridge->answer(hex("FE FE 94 E0 03 FD")),
                  hex("FE FE E0 94 03 00 40 07 14 00 FD"))
            << c.name;
    }
}

TEST(CatBridge, ClientBacklogIsRefusedBeyondTheLimitButAReleaseAlwaysGoesThrough) {
    BridgeRig rig;
    auto set = [](std::uint64_t khz) {
        Bytes frame = hex("FE FE 94 E0 05");
        const auto bcd = encode_frequency(khz * 1000);
        frame.insert(frame.end(), bcd.begin(), bcd.end());
        frame.push_back(0xFD);
        return frame;
    };
    const auto ack = hex("FE FE E0 94 FB FD");
    const auto refused = hex("FE FE E0 94 FA FD");
    const auto key = hex("FE FE 94 E0 1C 00 01 FD");
    // Frequency sets replace the one still waiting: they never fill the backlog.
    for (std::uint64_t i = 0; i < peer_backlog_limit + 4; ++i)
        EXPECT_EQ(rig.bridge->answer(set(7'000 + i)), ack) << i;
    for (std::uint64_t i = 1; i < peer_backlog_limit; ++i)
        EXPECT_EQ(rig.bridge->answer(key), ack) << i;
    // Nothing taken by the worker yet: further requests are refused and leave the view alone.
    EXPECT_EQ(rig.bridge->answer(set(7'100)), refused);
    EXPECT_EQ(rig.bridge->answer(hex("FE FE 94 E0 25 00 00 00 20 07 00 FD")), refused);
    EXPECT_EQ(rig.bridge->answer(key), refused);
    EXPECT_EQ(rig.bridge->frequency(), 7'000'000 + (peer_backlog_limit + 3) * 1000);
    EXPECT_EQ(rig.bridge->answer(hex("FE FE 94 E0 1C 00 00 FD")), ack);
    // Reads are still answered.
    EXPECT_EQ(rig.bridge->answer(hex("FE FE 94 E0 04 FD")), hex("FE FE E0 94 04 01 01 FD"));

    auto queued = rig.queued();
    ASSERT_EQ(queued.size(), peer_backlog_limit + 1);
    EXPECT_EQ(std::get<cmd::SetFrequency>(queued.front()).hz,
              7'000'000 + (peer_backlog_limit + 3) * 1000)
        << "the last set, once";
    for (std::size_t i = 1; i < peer_backlog_limit; ++i)
        EXPECT_TRUE(std::get<cmd::SetPtt>(queued[i]).transmit) << i;
    EXPECT_FALSE(std::get<cmd::SetPtt>(queued.back()).transmit);
    // Once the worker has taken them, the client is served again.
    EXPECT_EQ(rig.bridge->answer(set(7'100)), ack);
    EXPECT_EQ(rig.bridge->frequency(), 7'100'000u);
}

TEST(CatBridge, PortNameOfOnlySpacesMeansNoBridge) {
    EXPECT_EQ(bridge_port_name("  COM15 "), "COM15");
    EXPECT_FALSE(bridge_port_name("   "));
    EXPECT_FALSE(bridge_port_name(""));
}

TEST(CatBridgeLoop, AnswersWholeFramesDrainsReportsAndEndsQuietlyOnReadErrorReleasingItsKeying) {
    kovarel::testing::VirtualClock clock;
    auto line = std::make_shared<kovarel::testing::ScriptedPort::Shared>();
    line->clock = &clock;
    kovarel::testing::ScriptedPort port(line);
    auto [command_tx, command_rx] = MessageQueue<LinkCommand>::create();
    auto [event_tx, event_rx] = MessageQueue<LinkEvent>::create();
    auto stop = std::make_shared<std::atomic<bool>>(false);
    event_tx.send(ev::Frequency{3'650'000});
    // One request cut across two reads, a PTT request, then the virtual pair vanishes.
    line->inbound.push_back(hex("FE FE 94 E0"));
    line->inbound.push_back(hex("03 FD FE FE 94 E0 1C 00 01 FD"));
    line->fail_when_drained = "Input/output error";
    PeerLink launch{radio_models[0], command_tx, std::move(event_rx), stop};
    command_tx.release();
    run_cat_bridge(std::move(launch), port, clock); // returns on the read error
    ASSERT_EQ(line->written.size(), 2u);
    EXPECT_EQ(line->written[0].bytes, hex("FE FE E0 94 03 00 00 65 03 00 FD"));
    EXPECT_EQ(line->written[1].bytes, hex("FE FE E0 94 FB FD"));
    // The bridge ends releasing what its program keyed.
    LinkCommand queued;
    ASSERT_EQ(command_rx.try_receive(queued), ReceiveStatus::Item);
    EXPECT_TRUE(std::get<cmd::SetPtt>(queued).transmit);
    ASSERT_EQ(command_rx.try_receive(queued), ReceiveStatus::Item);
    EXPECT_FALSE(std::get<cmd::SetPtt>(queued).transmit);
    EXPECT_NE(command_rx.try_receive(queued), ReceiveStatus::Item);
    // The bridge's queue end is gone with it: later reports are simply not delivered.
    EXPECT_FALSE(event_tx.send(ev::Frequency{7'000'000}));
}

TEST(CatBridgeLoop, StopFlagEndsTheBridge) {
    kovarel::testing::VirtualClock clock;
    auto line = std::make_shared<kovarel::testing::ScriptedPort::Shared>();
    line->clock = &clock;
    kovarel::testing::ScriptedPort port(line);
    auto [command_tx, command_rx] = MessageQueue<LinkCommand>::create();
    auto [event_tx, event_rx] = MessageQueue<LinkEvent>::create();
    auto stop = std::make_shared<std::atomic<bool>>(true);
    run_cat_bridge({radio_models[0], command_tx, std::move(event_rx), stop}, port, clock);
    EXPECT_TRUE(line->written.empty());
}
