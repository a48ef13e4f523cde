/*
 * Feeds raw request bytes to a RigctlSession and checks both ends of its work: the text it answers
 * and the commands it leaves waiting for the radio. Most tests build a fresh ServerRig, apply
 * reports as if the radio had sent them, send some lines, then drain the queue. There is no socket
 * and no worker thread, so a command stays queued until the test takes it out; the backlog and
 * replacement tests depend on that. The last tests call the helpers behind the session directly:
 * the dump_state text, the passband choice and the mode names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "comm/rigctl_session.h"

using namespace kovarel;

namespace {

// Gives a command a short text, so that the tables can state a whole queue as one string and a
// mismatch prints readably.
std::string describe(const LinkCommand& command) {
    return std::visit(
        [](const auto& c) -> std::string {
            using T = std::decay_t<decltype(c)>;
            // Each branch is compiled just for its own type, since c.hz or c.mode does not exist
            // on the others. A command type without a branch here ends as "other", so a test that
            // expects a new one by name needs a branch for it first.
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
            if constexpr (std::is_same_v<T, cmd::SetUnselectedFrequency>)
                return "SetUnselectedFrequency " + std::to_string(c.hz);
            if constexpr (std::is_same_v<T, cmd::SendCwText>) return "SendCwText " + c.text;
            if constexpr (std::is_same_v<T, cmd::StopCw>) return "StopCw";
            if constexpr (std::is_same_v<T, cmd::PlayVoiceMemory>)
                return "PlayVoiceMemory " + std::to_string(c.number);
            // Mode, filter and data flag travel in one command for the unselected VFO, where the
            // selected one takes SetMode and then SetDataMode. The suffix appears only with data
            // on: "SetUnselectedMode USB 2 data" against "SetUnselectedMode CW 2".
            if constexpr (std::is_same_v<T, cmd::SetUnselectedMode>)
                return "SetUnselectedMode " + std::string(mode_name(c.mode)) + " " +
                       std::to_string(c.filter) + (c.data ? " data" : "");
            return "other";
        },
        command);
}

// A session on a radio whose command queue ends in the test's hands. The session is built on
// *radio, so it is declared after it: members are destroyed in reverse order, and the session goes
// first.
struct ServerRig {
    CommandReceiver commands;
    std::unique_ptr<PeerRadio> radio;
    std::unique_ptr<RigctlSession> session;

    explicit ServerRig(const RadioModel& model = radio_models[0]) {
        // The sending half goes to the radio, and the test keeps the receiving half, in the place
        // a worker would have.
        auto [tx, rx] = MessageQueue<LinkCommand>::create();
        commands = std::move(rx);
        radio = std::make_unique<PeerRadio>(model, std::move(tx));
        session = std::make_unique<RigctlSession>(*radio);
    }
    // Hands over the text as one read and returns what that read produced. The size is passed
    // along, so a NUL byte inside the text arrives too. An unfinished line gives an empty answer
    // and may be completed by the next call.
    std::string send(const std::string& text) {
        return session->receive(
            std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }
    // Takes out what is waiting, oldest first, joined by "; ". This empties the queue: a second
    // call shows only what was queued since, and in the backlog and replacement tests it stands
    // for the worker having taken the commands.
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
        // Applied in order before the input. An empty list also means a radio not heard yet, which
        // matters beyond the default values: "M CW 0" then a text is refused with no report, but
        // accepted once a frequency report has come.
        std::vector<LinkEvent> reports;
        // A std::string because the NUL case needs its explicit length of 3. Built from the bare
        // literal it would stop after "f", lose its line end and get no answer at all.
        std::string input;
        std::string answer;
        // Empty means that nothing may reach the radio, which is half of the check for reads and
        // refused requests.
        std::string queued;
    };
    // RPRT 0 is an accepted set; -1 goes with a bad value or a request that does not fit the
    // radio's state, -4 with an unknown command, -11 with a known mode that cannot be set. A
    // passband of 0 or -1 keeps the current filter: after a report of LSB on filter 2, "M PKTUSB
    // 0" queues USB with filter 2, then data on, and "m" at once reads PKTUSB and 2400. Any VFO
    // named with V only redirects later requests, so "V VFOB" then "F 7074000" queues
    // SetUnselectedFrequency unless the radio already shows B.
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
        {"naming a VFO never switches the radio", {}, "V VFOB\nv\n", "RPRT 0\nVFOB\n", ""},
        {"VFO B is read from its own copy, VFO A after it",
         {ev::Frequency{14'074'000}, ev::UnselectedFrequency{14'076'000},
          ev::UnselectedMode{2, OperatingMode::Usb, true}},
         "V VFOB\nf\nm\nV VFOA\nf\nm\n",
         "RPRT 0\n14076000\nPKTUSB\n2400\nRPRT 0\n14074000\nUSB\n3000\n",
         ""},
        {"VFO B while the radio shows VFO B is the selected one",
         {ev::Vfo{true}, ev::Frequency{7'100'000}},
         "V VFOB\nf\nF 7074000\n",
         "RPRT 0\n7100000\nRPRT 0\n",
         "SetFrequency 7074000"},
        {"a set on the VFO not shown goes to it without a switch",
         {},
         "V VFOB\nF 7074000\nM CW 500\nf\nV VFOA\nf\n",
         "RPRT 0\nRPRT 0\nRPRT 0\n7074000\nRPRT 0\n14074000\n",
         "SetUnselectedFrequency 7074000; SetUnselectedMode CW 2"},
        {"split frequency",
         {},
         "I 14076000\ni\n",
         "RPRT 0\n14076000\n",
         "SetUnselectedFrequency 14076000"},
        {"split frequency read from the copy",
         {ev::UnselectedFrequency{10'136'000}},
         "\\get_split_freq\n",
         "10136000\n",
         ""},
        {"split frequency, extended",
         {},
         "+\\set_split_freq 14076000\n+i\n",
         "set_split_freq: 14076000\nRPRT 0\nget_split_freq:\nTX Frequency: 14076000\nRPRT 0\n",
         "SetUnselectedFrequency 14076000"},
        {"split frequency outside the range", {}, "I 145500000\n", "RPRT -1\n", ""},
        {"split mode keeps the filter with -1",
         {ev::UnselectedMode{2, OperatingMode::Usb, false}},
         "X PKTUSB -1\nx\n",
         "RPRT 0\nPKTUSB\n2400\n",
         "SetUnselectedMode USB 2 data"},
        {"split mode, extended",
         {},
         "+\\set_split_mode CW 500\n+x\n",
         "set_split_mode: CW 500\nRPRT 0\nget_split_mode:\nTX Mode: CW\nTX Passband: 500\nRPRT 0\n",
         "SetUnselectedMode CW 2"},
        {"split mode the console cannot set", {}, "X RTTY 0\n", "RPRT -11\n", ""},
        {"split mode without its passband", {}, "X USB\n", "RPRT -1\n", ""},
        {"split mode read",
         {ev::UnselectedMode{1, OperatingMode::Lsb, false}},
         "\\get_split_mode\n",
         "LSB\n3000\n",
         ""},
        {"split on, then the transmit VFO",
         {},
         "S 1 VFOB\ns\n",
         "RPRT 0\n1\nVFOB\n",
         "SetSplit on"},
        {"split set, extended",
         {},
         "+\\set_split_vfo 1 VFOB\n",
         "set_split_vfo: 1 VFOB\nRPRT 0\n",
         "SetSplit on"},
        {"current VFO changes nothing", {}, "V currVFO\n", "RPRT 0\n", ""},
        {"unknown VFO", {}, "V Sub\n", "RPRT -1\n", ""},
        {"split read", {ev::Split{true}}, "s\n", "1\nVFOB\n", ""},
        {"split off", {}, "\\get_split_vfo\n", "0\nVFOA\n", ""},
        {"split set", {}, "S 1 VFOB\n", "RPRT 0\n", "SetSplit on"},
        {"power state", {}, "\\get_powerstat\n", "1\n", ""},
        {"mode never locked", {}, "\\get_lock_mode\n", "0\n", ""},
        {"VFO mode off", {}, "\\chk_vfo\n", "0\n", ""},
        {"unknown short command", {}, "G UP\n", "RPRT -4\n", ""},
        {"unknown long command", {}, "\\get_level AF\n", "RPRT -4\n", ""},
        {"NUL byte", {}, std::string("f\0\n", 3), "RPRT -1\n", ""},
        {"binary garbage", {}, "\xff\xfe\x01\n", "RPRT -1\n", ""},
        {"empty lines are ignored", {}, "\n\r\n  \nf\n", "14074000\n", ""},
        {"a line without its end waits", {}, "f", "", ""},
        {"several lines in one read", {}, "f\nt\nv\n", "14074000\n0\nVFOA\n", ""},
        {"a text in CW, spaces kept",
         {ev::Mode{1, OperatingMode::Cw, false}},
         "b cq  test de f4kov \n",
         "RPRT 0\n",
         "SendCwText CQ TEST DE F4KOV"},
        {"the long form, extended",
         {ev::Mode{1, OperatingMode::Cw, false}},
         "+\\send_morse TU 73\n",
         "send_morse: TU 73\nRPRT 0\n",
         "SendCwText TU 73"},
        {"a text after the client set CW",
         {ev::Frequency{7'030'000}},
         "M CW 0\nbTEST\n",
         "RPRT 0\nRPRT 0\n",
         "SetMode CW 1; SetDataMode off; SendCwText TEST"},
        {"a text out of CW", {ev::Mode{1, OperatingMode::Usb, false}}, "b CQ\n", "RPRT -1\n", ""},
        {"a text before the radio was heard",
         {},
         "M CW 0\nb CQ\n",
         "RPRT 0\nRPRT -1\n",
         "SetMode CW 1; SetDataMode off"},
        {"a text after the link failed",
         {ev::Mode{1, OperatingMode::Cw, false}, ev::LinkError{"perdue"}},
         "b CQ\n",
         "RPRT -1\n",
         ""},
        {"a text the keyer refuses",
         {ev::Mode{1, OperatingMode::Cw, false}},
         "b CQ #1\n",
         "RPRT -1\n",
         ""},
        {"a text of nothing", {ev::Mode{1, OperatingMode::Cw, false}}, "b\n", "RPRT -1\n", ""},
        {"stop", {ev::Mode{1, OperatingMode::Cw, false}}, "\\stop_morse\n", "RPRT 0\n", "StopCw"},
        {"stop as NET rigctl writes it, without its backslash",
         {ev::Mode{1, OperatingMode::Cw, false}},
         "stop_morse\n",
         "RPRT 0\n",
         "StopCw"},
        {"stop out of CW",
         {ev::Mode{1, OperatingMode::Lsb, false}},
         "\\stop_morse\n",
         "RPRT -1\n",
         ""},
        {"voice memory",
         {ev::Mode{1, OperatingMode::Usb, false}},
         "\\send_voice_mem 3\n",
         "RPRT 0\n",
         "PlayVoiceMemory 3"},
        {"voice memory 0 stops",
         {ev::Meter{0x02, 0}},
         "\\send_voice_mem 0\n",
         "RPRT 0\n",
         "PlayVoiceMemory 0"},
        {"voice memory 9", {ev::Meter{0x02, 0}}, "\\send_voice_mem 9\n", "RPRT -1\n", ""},
        {"voice memory before the radio was heard", {}, "\\send_voice_mem 1\n", "RPRT -1\n", ""},
    };
    // A new rig for each case, so that no frequency, VFO choice or waiting command leaks into the
    // next one.
    for (const auto& c : cases) {
        ServerRig rig;
        for (const auto& report : c.reports)
            rig.radio->apply(report);
        // The input has to go in before the queue is drained. The case name is streamed because a
        // failure in any row reports this same line.
        EXPECT_EQ(rig.send(c.input), c.answer) << c.name;
        EXPECT_EQ(rig.queued(), c.queued) << c.name;
        // Even garbage, a NUL or an unknown command costs the client just an error answer; the
        // conversation stays open.
        EXPECT_FALSE(rig.session->finished()) << c.name;
    }
}

// Voice memories only where the model has them.
TEST(RigctlSession, VoiceMemoryFollowsTheModel) {
    for (const RadioModel& model : radio_models) {
        ServerRig rig(model);
        // Any report will do here: it makes the radio count as heard. Without one, voice memories
        // are refused whatever the model, and the models that have them would fail.
        rig.radio->apply(ev::Frequency{7'100'000});
        EXPECT_EQ(rig.send("\\send_voice_mem 1\n"),
                  model.has_voice_memories ? "RPRT 0\n" : "RPRT -1\n")
            << model.short_name;
    }
}

// A set is read back at once from the session's side, before the radio confirms it. The radio
// still has the last word: its report of 7000000 replaces the 7074000 just set.
TEST(RigctlSession, ReportAfterASetOverridesIt) {
    ServerRig rig;
    rig.send("F 7074000\n");
    rig.radio->apply(ev::Frequency{7'000'000});
    EXPECT_EQ(rig.send("f\n"), "7000000\n");
}

TEST(RigctlSession, RangeFollowsTheModel) {
    // The same 145500000 is refused in the table above, where the rig uses the first model. The
    // index ties this test to the order of radio_models.
    ServerRig rig(radio_models[2]); // IC-9700
    EXPECT_EQ(rig.send("F 145500000\n"), "RPRT 0\n");
    EXPECT_EQ(rig.queued(), "SetFrequency 145500000");
}

// Hamlib's NET rigctl reads one line after its "q" and reports an error when none comes.
TEST(RigctlSession, QuitIsAnsweredAndEndsTheConversation) {
    for (const char* quit : {"q\n", "Q\n", "\\quit\n"}) {
        ServerRig rig;
        // The "f" arrives in the same read as the quit, so an answer of exactly one "RPRT 0" shows
        // that the rest of the read is dropped. Had it been run, 14074000 would follow.
        EXPECT_EQ(rig.send(std::string(quit) + "f\n"), "RPRT 0\n") << quit << "nothing after it";
        EXPECT_TRUE(rig.session->finished()) << quit;
    }
}

TEST(RigctlSession, OverlongLineEndsTheConversation) {
    ServerRig rig;
    // Exactly the limit, with no line end: the bytes are held and nothing is answered yet. The
    // single "x" that follows goes one over and ends the conversation, without an error line.
    EXPECT_EQ(rig.send(std::string(rigctl_line_limit, 'f')), "");
    EXPECT_FALSE(rig.session->finished()) << "a line of exactly the limit may still end";
    EXPECT_EQ(rig.send("x"), "");
    EXPECT_TRUE(rig.session->finished());
    // The newline would complete the held line and "f" is a valid request, so silence here comes
    // from the ended state alone.
    EXPECT_EQ(rig.send("\nf\n"), "") << "nothing is answered after the end";
}

// No transmit report is applied, so keyed() changes here through the client's own T requests and
// nothing else.
TEST(RigctlSession, KeyedFollowsThisClientsPtt) {
    ServerRig rig;
    EXPECT_FALSE(rig.session->keyed());
    rig.send("T 1\n");
    EXPECT_TRUE(rig.session->keyed());
    rig.send("T 0\n");
    EXPECT_FALSE(rig.session->keyed());
}

// Requests that never replace one another: split on and off.
void fill_backlog(ServerRig& rig, std::size_t count) {
    // Even turns switch split on and odd turns switch it off, so each request adds one waiting
    // command and `count` calls fill exactly `count` places. The helper returns void because
    // ASSERT_EQ requires it.
    for (std::size_t i = 0; i < count; ++i)
        ASSERT_EQ(rig.send(i % 2 == 0 ? "S 1 VFOB\n" : "S 0 VFOA\n"), "RPRT 0\n") << i;
}

TEST(RigctlSession, BacklogRefusesAllButAPttRelease) {
    ServerRig rig;
    rig.send("F 7074000\n");
    // Drained so that the fill starts from an empty queue, while 7074000 stays as the known value
    // to read back after the refusal.
    rig.queued();
    fill_backlog(rig, peer_backlog_limit);
    // The refusal must leave the session's copy alone too. If the copy changed before the room was
    // checked, "f" would answer 7000000, a frequency never sent to the radio.
    EXPECT_EQ(rig.send("F 7000000\nf\n"), "RPRT -9\n7074000\n") << "a refused set is not read back";
    EXPECT_EQ(rig.send("T 1\n"), "RPRT -9\n");
    EXPECT_EQ(rig.send("M PKTUSB 0\n"), "RPRT -9\n");
    // The release is let in above the limit, since a client that cannot unkey would leave the
    // radio transmitting until the backlog clears.
    EXPECT_EQ(rig.send("T 0\n"), "RPRT 0\n");
    LinkCommand last;
    std::size_t count = 0;
    while (rig.commands.try_receive(last) == ReceiveStatus::Item)
        ++count;
    // The one command over the limit is the release, and it is the last one out: it waits its turn
    // behind the backlog.
    EXPECT_EQ(count, peer_backlog_limit + 1);
    EXPECT_EQ(describe(last), "SetPtt off");
}

TEST(RigctlSession, ModeSetNeedsRoomForBothCommands) {
    ServerRig rig;
    // Leaves one free place, while "M PKTUSB 0" needs two, for SetMode and SetDataMode. The
    // request is refused as a whole, and "m" still reads the USB and 3000 of a fresh session.
    fill_backlog(rig, peer_backlog_limit - 1);
    EXPECT_EQ(rig.send("M PKTUSB 0\nm\n"), "RPRT -9\nUSB\n3000\n") << "neither half is queued";
}

// A burst of sets faster than the worker writes: each is accepted, the waiting one is replaced,
// and what finally waits is the burst's last value, once.
TEST(RigctlSession, BackToBackSetsReplaceTheWaitingOne) {
    struct Case {
        const char* name;
        std::string input;
        std::string queued;
    };
    // Runs downward from 21080000 in steps of 500; the last, with i at 11, is 21080000 - 5500 =
    // 21074500, the one value that should remain.
    std::string twelve;
    for (int i = 0; i < 12; ++i)
        twelve += "F " + std::to_string(21'080'000 - 500 * i) + "\n";
    // A newer set takes the place of the waiting one of its kind, so interleaved frequencies and
    // modes shrink to one of each, in the order the kinds first came. Keying and split changes are
    // barriers that no set may cross: with "F 7074000, T 1, F 7075000", replacing the first
    // frequency would key the radio on 7075000 instead of 7074000.
    const std::vector<Case> cases{
        {"twelve frequencies", twelve, "SetFrequency 21074500"},
        {"frequencies and modes interleaved",
         "F 7074000\nM USB 0\nF 7075000\nM PKTUSB 0\nF 7076000\n",
         "SetFrequency 7076000; SetMode USB 1; SetDataMode on"},
        {"split frequencies", "I 7076000\nI 7077000\nX CW 0\nX LSB 0\n",
         "SetUnselectedFrequency 7077000; SetUnselectedMode LSB 1"},
        {"a keying between two sets keeps both", "F 7074000\nT 1\nF 7075000\n",
         "SetFrequency 7074000; SetPtt on; SetFrequency 7075000"},
        {"a split change between two sets keeps both", "I 7074000\nS 1 VFOB\nI 7075000\n",
         "SetUnselectedFrequency 7074000; SetSplit on; SetUnselectedFrequency 7075000"},
        {"the selected VFO and the other are different kinds", "F 7074000\nI 7075000\nF 7076000\n",
         "SetFrequency 7076000; SetUnselectedFrequency 7075000"},
    };
    for (const auto& c : cases) {
        ServerRig rig;
        const std::string answers = rig.send(c.input);
        // Each line is one request with one answer, so the newlines give the number of "RPRT 0" to
        // expect. A replaced set is answered like any other; the client is not told.
        const auto lines =
            static_cast<std::size_t>(std::count(c.input.begin(), c.input.end(), '\n'));
        std::string all_accepted;
        for (std::size_t i = 0; i < lines; ++i)
            all_accepted += "RPRT 0\n";
        EXPECT_EQ(answers, all_accepted) << c.name;
        EXPECT_EQ(rig.queued(), c.queued) << c.name;
    }
}

TEST(RigctlSession, ASetTakenByTheWorkerIsNotReplaced) {
    ServerRig rig;
    rig.send("F 7074000\n");
    // Draining plays the worker taking 7074000. The two later sets can then only merge with each
    // other, which leaves 7076000 as a single new command.
    EXPECT_EQ(rig.queued(), "SetFrequency 7074000");
    rig.send("F 7075000\nF 7076000\n");
    EXPECT_EQ(rig.queued(), "SetFrequency 7076000");
}

TEST(RigctlDumpState, LayoutNetRigctlParses) {
    std::istringstream in(rigctl_dump_state(radio_models[0]));
    std::vector<std::string> lines;
    // getline drops the line ends and gives no empty line after the last one, which the exact
    // count at the end relies on.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // An ASSERT, since the checks below index into the lines and must not run on a short answer.
    ASSERT_GE(lines.size(), 20u);
    EXPECT_EQ(lines[0], "0") << "protocol version";
    // rfind with position 0 can match only at the start, so this is a prefix test; the rest of the
    // range line is left open.
    EXPECT_EQ(lines[3].rfind("30000.000000 74800000.000000 ", 0), 0u) << lines[3];
    // Each block ends with its terminator line, in order: receive, transmit, steps, filters.
    std::vector<std::string> terminators{"0 0 0 0 0 0 0", "0 0 0 0 0 0 0", "0 0", "0 0"};
    std::size_t at = 3;
    for (const auto& end : terminators) {
        while (at < lines.size() && lines[at] != end)
            ++at;
        // Stops the test when a terminator is missing, before `at` runs beyond the lines and the
        // subtraction below wraps around.
        ASSERT_LT(at, lines.size()) << end;
        ++at;
    }
    EXPECT_EQ(lines.size() - at, 3u + 1u + 2u + 6u)
        << "RIT XIT IF, announces, preamp, att, six masks";
}

// A model with filter widths of its own: the passbands read and set, and those dump_state
// lists, are that model's.
TEST(RigctlPassbands, AreTheModelsOwn) {
    // A copy, so the shared model table keeps its widths for the other tests.
    RadioModel narrow = radio_models[0];
    narrow.passbands.ssb = {2800, 2100, 1500};
    narrow.passbands.cw = {1000, 400, 100};
    // Filters are numbered from 1, so 2 picks the second width of the list, 2100.
    EXPECT_EQ(passband_hz(narrow, OperatingMode::Usb, 2), 2100);
    EXPECT_EQ(passband_hz(narrow, OperatingMode::Cw, 3), 100);
    EXPECT_EQ(passband_hz(narrow, OperatingMode::Am, 1), 9000) << "AM kept the defaults";
    // The nearest width wins: 1600 is 1200, 500 and 100 away from 2800, 2100 and 1500, so filter
    // 3. For CW, 900 is 100 away from 1000 and 500 away from 400, so filter 1.
    EXPECT_EQ(filter_for_passband(narrow, OperatingMode::Lsb, 1600), 3);
    EXPECT_EQ(filter_for_passband(narrow, OperatingMode::Cw, 900), 1);
    const std::string dump = rigctl_dump_state(narrow);
    // The newlines on both sides make each search match a whole line, not the beginning of a
    // longer number.
    for (const char* line : {"\n0xc0c 2800\n", "\n0xc0c 1500\n", "\n0x2 400\n"})
        EXPECT_NE(dump.find(line), std::string::npos) << line;
    // 3000 is the first model's own width for USB filter 1. Its absence shows that the list was
    // built from the changed widths, not from defaults with these added.
    EXPECT_EQ(dump.find("\n0xc0c 3000\n"), std::string::npos);
}

TEST(HamlibModes, NamesRoundTrip) {
    for (const auto mode : {OperatingMode::Lsb, OperatingMode::Usb, OperatingMode::Am,
                            OperatingMode::Cw, OperatingMode::Fm}) {
        for (const bool data : {false, true}) {
            // Goes to the name and back, for instance USB with data to PKTUSB and back to USB with
            // data.
            const auto parsed = hamlib_mode_from_name(hamlib_mode_name(mode, data));
            ASSERT_TRUE(parsed);
            EXPECT_EQ(parsed->mode, mode);
            // CW and AM have no data variant in these names, so the flag is lost on the way and
            // comes back false.
            EXPECT_EQ(parsed->data, data && mode != OperatingMode::Cw && mode != OperatingMode::Am);
        }
    }
}

// What a browser sends for fetch('http://127.0.0.1:4532/', {method: 'POST', mode: 'no-cors',
// body: 'F 7100000\nT 1\n'}), and what a <form enctype="text/plain"> sends.
constexpr const char* browser_post =
    "POST / HTTP/1.1\r\nHost: 127.0.0.1:4532\r\nConnection: keep-alive\r\nContent-Length: 14\r\n"
    "Origin: null\r\nContent-Type: text/plain;charset=UTF-8\r\nAccept: */*\r\n\r\n"
    "F 7100000\nT 1\n";
// A text/plain form sends name=value with CRLF line ends, hence the "=" stuck to the last line.
// The frequency line before it is still a well-formed request.
constexpr const char* form_post =
    "POST /x HTTP/1.1\r\nHost: localhost:4532\r\nContent-Type: text/plain\r\n\r\n"
    "F 7100000\r\nT 1=\r\n";

// The body of a web request can hold lines that are valid on their own, so a session answering
// line by line would tune and key the radio. Refusal therefore has to cover the whole read, with
// no answer and nothing queued.
TEST(RigctlSession, HttpIsRefusedWholeAndHamlibLinesStillWork) {
    struct Case {
        const char* name;
        std::string bytes;
        bool refused;
        std::string answers;
        std::string queued;
    };
    // In the case with commands before a header, "F 7100000" and "T 1" come first and still must
    // not run, so the read is judged before any of its lines is carried out. A header is a first
    // word with a colon right after it, like "Origin:"; in "G a:b" the colon comes later, and the
    // line gets the ordinary -4.
    const std::vector<Case> cases{
        {"browser POST with a body", browser_post, true, "", ""},
        {"text/plain form", form_post, true, "", ""},
        {"browser GET", "GET /?F%207100000 HTTP/1.1\r\nHost: 127.0.0.1:4532\r\n\r\n", true, "", ""},
        {"HTTP/2 preface", "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n", true, "", ""},
        {"header line alone", "Host: 127.0.0.1\n", true, "", ""},
        {"header without a space", "Content-Type:text/plain\n", true, "", ""},
        {"commands before a header in the same read", "F 7100000\nT 1\nOrigin: null\n", true, "",
         ""},
        {"the request line split across reads is still judged whole", "", true, "", ""},
        {"short forms", "F 7100000\nf\nT 0\nT 1\n", false, "RPRT 0\n7100000\nRPRT 0\nRPRT 0\n",
         "SetFrequency 7100000; SetPtt off; SetPtt on"},
        {"short form glued to its value, CRLF ends", "F7100000\r\nM USB 0\r\n", false,
         "RPRT 0\nRPRT 0\n", "SetFrequency 7100000; SetMode USB 1; SetDataMode off"},
        {"long forms", "\\set_freq 7100000\n\\get_freq\n\\chk_vfo\n\\get_powerstat\n", false,
         "RPRT 0\n7100000\n0\n1\n", "SetFrequency 7100000"},
        {"extended forms", "+\\get_freq\n;\\set_ptt 1\n", false,
         "get_freq:\nFrequency: 14074000\nRPRT 0\nset_ptt: 1;RPRT 0\n", "SetPtt on"},
        {"an unknown word with a colon later on the line", "G a:b\n", false, "RPRT -4\n", ""},
    };
    for (const auto& c : cases) {
        ServerRig rig;
        std::string answers;
        // This row has no bytes of its own and is recognised by the start of its name, so renaming
        // it in the table means changing this test as well.
        if (std::string(c.name).starts_with("the request line split")) {
            // The cut falls inside "HTTP/1.1": the first part alone proves nothing and has no line
            // end, so it must be kept and judged together with the next read.
            answers += rig.send("POST / HT");
            answers += rig.send("TP/1.1\r\nF 7100000\nT 1\n");
        } else {
            answers = rig.send(c.bytes);
        }
        EXPECT_EQ(rig.session->refused_http(), c.refused) << c.name;
        // A refusal also ends the conversation, and none of the accepted rows may end it, so one
        // expected value serves both checks.
        EXPECT_EQ(rig.session->finished(), c.refused) << c.name;
        EXPECT_EQ(answers, c.answers) << c.name;
        EXPECT_EQ(rig.queued(), c.queued) << c.name;
        if (c.refused) {
            // A correct request in a later read gets no answer either: the refusal holds for the
            // rest of the session, not just for the read that caused it.
            EXPECT_EQ(rig.send("F 7000000\n"), "") << c.name << ": nothing after";
        }
    }
}
