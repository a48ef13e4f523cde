#include <gtest/gtest.h>

#include <sstream>

#include "comm/rigctl_session.h"

using namespace kovarel;

namespace {

std::string describe(const LinkCommand& command) {
    return std::visit(
        [](const auto& c) -> std::string {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, cmd::SetFrequency>)
                return "SetFrequency " + std::to_string(c.hz);
            if constexpr (std::is_same_v<T, cmd::SetMode>)
                return "SetMode " + std::string(mode_name(c.mode)) + " " + std::to_string(c.filter);
            if constexpr (std::is_same_v<T, cmd::SetDataMode>)
                return std::string("SetDataMode ") + (c.on ? "on" : "off");
            if constexpr (std::is_same_v<T, cmd::SetPtt>)
                return std::string("SetPtt ") + (c.transmit ? "on" : "off");
            if constexpr (std::is_same_v<T, cmd::SelectVfo>)
                return std::string("SelectVfo ") + (c.vfo_b ? "B" : "A");
            if constexpr (std::is_same_v<T, cmd::SetSplit>)
                return std::string("SetSplit ") + (c.on ? "on" : "off");
            return "other";
        },
        command);
}

struct ServerRig {
    CommandReceiver commands;
    std::unique_ptr<PeerRadio> radio;
    std::unique_ptr<RigctlSession> session;

    explicit ServerRig(const RadioModel& model = radio_models[0]) {
        auto [tx, rx] = MessageQueue<LinkCommand>::create();
        commands = std::move(rx);
        radio = std::make_unique<PeerRadio>(model, std::move(tx));
        session = std::make_unique<RigctlSession>(*radio);
    }
    std::string send(const std::string& text) {
        return session->receive(
            std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }
    std::string queued() {
        std::string out;
        LinkCommand c;
        while (commands.try_receive(c) == ReceiveStatus::Item)
            out += (out.empty() ? "" : "; ") + describe(c);
        return out;
    }
};

} // namespace

TEST(RigctlSession, AnswersAndQueuesAsNetRigctlExpects) {
    struct Case {
        const char* name;
        std::vector<LinkEvent> reports;
        std::string input;
        std::string answer;
        std::string queued;
    };
    const std::vector<Case> cases{
        {"frequency before any report", {}, "f\n", "14074000\n", ""},
        {"reported frequency, long form",
         {ev::Frequency{7'100'000}},
         "\\get_freq\n",
         "7100000\n",
         ""},
        {"extended form",
         {ev::Frequency{7'100'000}},
         "+\\get_freq\n",
         "get_freq:\nFrequency: 7100000\nRPRT 0\n",
         ""},
        {"extended form with a separator",
         {},
         ";\\get_freq\n",
         "get_freq:;Frequency: 14074000;RPRT 0\n",
         ""},
        {"extended set", {}, "+F 7074000\n", "set_freq: 7074000\nRPRT 0\n", "SetFrequency 7074000"},
        {"set frequency", {}, "F 7074000\n", "RPRT 0\n", "SetFrequency 7074000"},
        {"set frequency with decimals, CR LF",
         {},
         "\\set_freq 7074000.000000\r\n",
         "RPRT 0\n",
         "SetFrequency 7074000"},
        {"short form without a space", {}, "F7074000\n", "RPRT 0\n", "SetFrequency 7074000"},
        {"a set frequency is read back at once",
         {},
         "F 7074000\nf\n",
         "RPRT 0\n7074000\n",
         "SetFrequency 7074000"},
        {"outside the IC-7300's range", {}, "F 145500000\n", "RPRT -1\n", ""},
        {"not a number", {}, "F 7.0.7\n", "RPRT -1\n", ""},
        {"missing argument", {}, "F\n", "RPRT -1\n", ""},
        {"too many arguments", {}, "F 7074000 1\n", "RPRT -1\n", ""},
        {"mode and passband", {ev::Mode{2, OperatingMode::Usb, false}}, "m\n", "USB\n2400\n", ""},
        {"data mode is PKTUSB",
         {ev::Mode{1, OperatingMode::Usb, true}},
         "m\n",
         "PKTUSB\n3000\n",
         ""},
        {"extended mode",
         {ev::Mode{2, OperatingMode::Cw, false}},
         "+m\n",
         "get_mode:\nMode: CW\nPassband: 500\nRPRT 0\n",
         ""},
        {"PKTUSB sets the mode and the data mode, keeping the filter",
         {ev::Mode{2, OperatingMode::Lsb, false}},
         "M PKTUSB 0\nm\n",
         "RPRT 0\nPKTUSB\n2400\n",
         "SetMode USB 2; SetDataMode on"},
        {"plain mode clears the data mode",
         {ev::Mode{1, OperatingMode::Usb, true}},
         "M LSB -1\n",
         "RPRT 0\n",
         "SetMode LSB 1; SetDataMode off"},
        {"a passband picks the nearest filter",
         {},
         "M CW 500\n",
         "RPRT 0\n",
         "SetMode CW 2; SetDataMode off"},
        {"PKTFM", {}, "\\set_mode PKTFM 15000\n", "RPRT 0\n", "SetMode FM 1; SetDataMode on"},
        {"PKTLSB", {}, "M PKTLSB 0\n", "RPRT 0\n", "SetMode LSB 1; SetDataMode on"},
        {"a mode the console cannot set", {}, "M RTTY 0\n", "RPRT -11\n", ""},
        {"CW-R cannot be set either", {}, "M CWR 0\n", "RPRT -11\n", ""},
        {"an unknown mode", {}, "M XYZ 0\n", "RPRT -1\n", ""},
        {"PTT read", {ev::Transmit{true}}, "t\n", "1\n", ""},
        {"PTT on and off", {}, "T 1\nt\nT 0\n", "RPRT 0\n1\nRPRT 0\n", "SetPtt on; SetPtt off"},
        {"data PTT keys as well", {}, "\\set_ptt 3\n", "RPRT 0\n", "SetPtt on"},
        {"PTT out of range", {}, "T 4\n", "RPRT -1\n", ""},
        {"VFO read", {ev::Vfo{true}}, "v\n", "VFOB\n", ""},
        {"VFO select", {}, "V VFOB\nv\n", "RPRT 0\nVFOB\n", "SelectVfo B"},
        {"current VFO changes nothing", {}, "V currVFO\n", "RPRT 0\n", ""},
        {"unknown VFO", {}, "V Sub\n", "RPRT -1\n", ""},
        {"split read", {ev::Split{true}}, "s\n", "1\nVFOB\n", ""},
        {"split off", {}, "\\get_split_vfo\n", "0\nVFOA\n", ""},
        {"split set", {}, "S 1 VFOB\n", "RPRT 0\n", "SetSplit on"},
        {"power state", {}, "\\get_powerstat\n", "1\n", ""},
        {"mode never locked", {}, "\\get_lock_mode\n", "0\n", ""},
        {"VFO mode off", {}, "\\chk_vfo\n", "0\n", ""},
        {"unknown short command", {}, "X\n", "RPRT -4\n", ""},
        {"unknown long command", {}, "\\get_level AF\n", "RPRT -4\n", ""},
        {"NUL byte", {}, std::string("f\0\n", 3), "RPRT -1\n", ""},
        {"binary garbage", {}, "\xff\xfe\x01\n", "RPRT -1\n", ""},
        {"empty lines are ignored", {}, "\n\r\n  \nf\n", "14074000\n", ""},
        {"a line without its end waits", {}, "f", "", ""},
        {"several lines in one read", {}, "f\nt\nv\n", "14074000\n0\nVFOA\n", ""},
    };
    for (const auto& c : cases) {
        ServerRig rig;
        for (const auto& report : c.reports)
            rig.radio->apply(report);
        EXPECT_EQ(rig.send(c.input), c.answer) << c.name;
        EXPECT_EQ(rig.queued(), c.queued) << c.name;
        EXPECT_FALSE(rig.session->finished()) << c.name;
    }
}

TEST(RigctlSession, ReportAfterASetOverridesIt) {
    ServerRig rig;
    rig.send("F 7074000\n");
    rig.radio->apply(ev::Frequency{7'000'000});
    EXPECT_EQ(rig.send("f\n"), "7000000\n");
}

TEST(RigctlSession, RangeFollowsTheModel) {
    ServerRig rig(radio_models[2]); // IC-9700
    EXPECT_EQ(rig.send("F 145500000\n"), "RPRT 0\n");
    EXPECT_EQ(rig.queued(), "SetFrequency 145500000");
}

// Hamlib's NET rigctl reads one line after its "q" and reports an error when none comes.
TEST(RigctlSession, QuitIsAnsweredAndEndsTheConversation) {
    for (const char* quit : {"q\n", "Q\n", "\\quit\n"}) {
        ServerRig rig;
        EXPECT_EQ(rig.send(std::string(quit) + "f\n"), "RPRT 0\n") << quit << "nothing after it";
        EXPECT_TRUE(rig.session->finished()) << quit;
    }
}

TEST(RigctlSession, OverlongLineEndsTheConversation) {
    ServerRig rig;
    EXPECT_EQ(rig.send(std::string(rigctl_line_limit, 'f')), "");
    EXPECT_FALSE(rig.session->finished()) << "a line of exactly the limit may still end";
    EXPECT_EQ(rig.send("x"), "");
    EXPECT_TRUE(rig.session->finished());
    EXPECT_EQ(rig.send("\nf\n"), "") << "nothing is answered after the end";
}

TEST(RigctlSession, KeyedFollowsThisClientsPtt) {
    ServerRig rig;
    EXPECT_FALSE(rig.session->keyed());
    rig.send("T 1\n");
    EXPECT_TRUE(rig.session->keyed());
    rig.send("T 0\n");
    EXPECT_FALSE(rig.session->keyed());
}

TEST(RigctlSession, BacklogRefusesAllButAPttRelease) {
    ServerRig rig;
    for (std::size_t i = 0; i < peer_backlog_limit; ++i)
        ASSERT_EQ(rig.send("F 7074000\n"), "RPRT 0\n");
    EXPECT_EQ(rig.send("F 7000000\nf\n"), "RPRT -9\n7074000\n") << "a refused set is not read back";
    EXPECT_EQ(rig.send("T 1\n"), "RPRT -9\n");
    EXPECT_EQ(rig.send("M PKTUSB 0\n"), "RPRT -9\n");
    EXPECT_EQ(rig.send("T 0\n"), "RPRT 0\n");
    LinkCommand last;
    std::size_t count = 0;
    while (rig.commands.try_receive(last) == ReceiveStatus::Item)
        ++count;
    EXPECT_EQ(count, peer_backlog_limit + 1);
    EXPECT_EQ(describe(last), "SetPtt off");
}

TEST(RigctlSession, ModeSetNeedsRoomForBothCommands) {
    ServerRig rig;
    for (std::size_t i = 0; i + 1 < peer_backlog_limit; ++i)
        rig.send("F 7074000\n");
    EXPECT_EQ(rig.send("M PKTUSB 0\nm\n"), "RPRT -9\nUSB\n3000\n") << "neither half is queued";
}

TEST(RigctlDumpState, LayoutNetRigctlParses) {
    std::istringstream in(rigctl_dump_state(radio_models[0]));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_GE(lines.size(), 20u);
    EXPECT_EQ(lines[0], "0") << "protocol version";
    EXPECT_EQ(lines[3].rfind("30000.000000 74800000.000000 ", 0), 0u) << lines[3];
    // Each block ends with its terminator line, in order: receive, transmit, steps, filters.
    std::vector<std::string> terminators{"0 0 0 0 0 0 0", "0 0 0 0 0 0 0", "0 0", "0 0"};
    std::size_t at = 3;
    for (const auto& end : terminators) {
        while (at < lines.size() && lines[at] != end)
            ++at;
        ASSERT_LT(at, lines.size()) << end;
        ++at;
    }
    EXPECT_EQ(lines.size() - at, 3u + 1u + 2u + 6u)
        << "RIT XIT IF, announces, preamp, att, six masks";
}

TEST(HamlibModes, NamesRoundTrip) {
    for (const auto mode : {OperatingMode::Lsb, OperatingMode::Usb, OperatingMode::Am,
                            OperatingMode::Cw, OperatingMode::Fm}) {
        for (const bool data : {false, true}) {
            const auto parsed = hamlib_mode_from_name(hamlib_mode_name(mode, data));
            ASSERT_TRUE(parsed);
            EXPECT_EQ(parsed->mode, mode);
            EXPECT_EQ(parsed->data, data && mode != OperatingMode::Cw && mode != OperatingMode::Am);
        }
    }
}
