// The frame loop in virtual time: the 500 ms hold-off, reports applied at once, errors handled
// once per drain, the frequency throttle and the space bar.
#include <imgui.h>
#include <imgui_stdlib.h>

#include "console_fixture.h"
#include "gui/shell/keyboard.h"

namespace kovarel {
namespace {

using namespace std::chrono_literals;

class FrameLoop : public ConsoleFixture {
  protected:
    // A console with a link up and the transceiver on; the state push is taken away.
    // A console with its link up, the transceiver not yet on.
    void start_connected() {
        start();
        auto commands = MessageQueue<LinkCommand>::create();
        auto events = MessageQueue<LinkEvent>::create();
        command_receiver = std::move(commands.receiver);
        report_sender = std::move(events.sender);
        app->attach_link(std::move(commands.sender), std::move(events.receiver));
    }
    void start_on_line() {
        start_connected();
        report(ev::Meter{0x02, 1});
        frame();
        ASSERT_TRUE(app->connection.transceiver_on);
        sent_commands();
        frame(); // the console sees the push taken: its hold-off runs from here
    }
    void report(LinkEvent event) { ASSERT_TRUE(report_sender.send(std::move(event))); }
    std::vector<LinkCommand> sent_commands() {
        std::vector<LinkCommand> out;
        while (auto command = command_receiver.try_receive())
            out.push_back(std::move(*command));
        return out;
    }
    std::vector<bool> ptt_commands() {
        std::vector<bool> out;
        for (const LinkCommand& c : sent_commands())
            if (const auto* ptt = std::get_if<cmd::SetPtt>(&c)) out.push_back(ptt->transmit);
        return out;
    }

    MessageQueue<LinkCommand>::Receiver command_receiver;
    MessageQueue<LinkEvent>::Sender report_sender;
};

struct HoldOffCase {
    const char* name;
    std::chrono::milliseconds after_action;
    LinkEvent report;
    std::function<bool(const RadioStatus&)> applied;
};

class HoldOff : public FrameLoop, public testing::WithParamInterface<HoldOffCase> {};

TEST_P(HoldOff, ReportsAfterAnActionWaitOutTheHoldOff) {
    const HoldOffCase& c = GetParam();
    start_on_line();
    app->mark_operator_action();
    clock->advance(c.after_action);
    report(c.report);
    frame();
    const bool outside = c.after_action >= 500ms;
    const bool held = !std::holds_alternative<ev::Meter>(c.report);
    EXPECT_EQ(c.applied(app->radio), outside || !held);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HoldOff,
    testing::Values(
        HoldOffCase{"FrequencyAt300", 300ms, ev::Frequency{7'100'000},
                    [](const RadioStatus& r) { return r.frequency_hz == 7'100'000; }},
        HoldOffCase{"FrequencyAt600", 600ms, ev::Frequency{7'100'000},
                    [](const RadioStatus& r) {
                        return r.frequency_hz == 7'100'000 && r.vfo_a.frequency_hz == 7'100'000;
                    }},
        HoldOffCase{"ModeAt300", 300ms, ev::Mode{2, OperatingMode::Cw, true},
                    [](const RadioStatus& r) { return r.mode == OperatingMode::Cw; }},
        HoldOffCase{"ModeAt600", 600ms, ev::Mode{2, OperatingMode::Cw, true},
                    [](const RadioStatus& r) {
                        return r.mode == OperatingMode::Cw && r.filter == 2 && r.data_mode &&
                               r.vfo_a.mode == OperatingMode::Cw;
                    }},
        HoldOffCase{"AfGainAt300", 300ms, ev::Control{Control::AfGain, 7},
                    [](const RadioStatus& r) { return r.controls[Control::AfGain] == 7; }},
        HoldOffCase{"SplitAt600", 600ms, ev::Split{true},
                    [](const RadioStatus& r) { return r.split; }},
        HoldOffCase{"MeterAt300", 300ms, ev::Meter{0x11, 99},
                    [](const RadioStatus& r) { return r.meters[Meter::PowerOutput] == 99; }},
        HoldOffCase{"MeterAt0", 0ms, ev::Meter{0x14, 42},
                    [](const RadioStatus& r) { return r.meters[Meter::Compression] == 42; }}),
    [](const testing::TestParamInfo<HoldOffCase>& info) { return std::string(info.param.name); });

TEST_F(FrameLoop, ScopeLinesAreTakenInsideTheHoldOff) {
    start_on_line();
    app->mark_operator_action();
    report(ev::ScopeLine{std::vector<std::uint8_t>(475, 9)});
    frame();
    ASSERT_EQ(app->scope.history.size(), 1u);
    EXPECT_EQ(app->scope.history[0][0], 9);
}

TEST_F(FrameLoop, VfoReportLoadsTheOtherVfo) {
    start_on_line();
    app->radio.vfo_b = {3'650'000, OperatingMode::Lsb, 3, true};
    clock->advance(600ms);
    report(ev::Vfo{true});
    frame();
    EXPECT_TRUE(app->radio.vfo_b_active);
    EXPECT_EQ(app->radio.current(), (VfoState{3'650'000, OperatingMode::Lsb, 3, true}));
}

TEST_F(FrameLoop, SeveralErrorsInOneDrainAreHandledOnce) {
    start_on_line();
    app->connection.reconnection_budget = 2;
    report(ev::LinkError{"premier"});
    report(ev::Control{Control::AfGain, 12});
    report(ev::LinkError{"second"});
    clock->advance(600ms);
    frame();
    EXPECT_EQ(app->connection.reconnection_budget, 1u) << "one error handling";
    EXPECT_FALSE(app->connection.link_up);
    EXPECT_EQ(app->message, "Réaffectation USB... Reconnexion dans 1.5s");
    EXPECT_TRUE(app->connection.reconnection_deadline.has_value());
    EXPECT_EQ(app->radio.controls[Control::AfGain], 12)
        << "the other reports of the drain still apply";
}

TEST_F(FrameLoop, WithoutBudgetTheLastErrorTextIsKept) {
    start_on_line();
    report(ev::LinkError{"premier"});
    report(ev::LinkError{"second"});
    frame();
    EXPECT_EQ(app->message, "second");
    EXPECT_FALSE(app->connection.command_sender.has_value());
    EXPECT_TRUE(app->connection.stop_flag->load());
}

TEST_F(FrameLoop, FirstReportPushesTheSavedState) {
    start_connected();
    report(ev::Split{false});
    frame();
    const auto sent = sent_commands();
    ASSERT_EQ(sent.size(), 32u);
    EXPECT_TRUE(std::holds_alternative<cmd::SelectVfo>(sent.front()));
    EXPECT_EQ(std::get<cmd::SetFrequency>(sent[1]).hz, 14'074'000u);
    EXPECT_TRUE(std::holds_alternative<cmd::SetPtt>(sent.back()));
    EXPECT_GE(host.redraws_now, 1);
}

// Reports are drawn in the frame their wake-up brings: once on line, a report asks for no second
// frame (which would double the frames built while connected); losing the link still does.
TEST_F(FrameLoop, OnLineReportsAskForNoFurtherFrame) {
    start_on_line();
    clock->advance(1s); // past the push's hold-off
    const int before = host.redraws_now;
    report(ev::Meter{0x02, 120});
    report(ev::Frequency{7'074'000});
    frame();
    EXPECT_EQ(app->radio.meters[Meter::S], 120);
    EXPECT_EQ(app->radio.frequency_hz, 7'074'000u);
    EXPECT_EQ(host.redraws_now, before);
    report(ev::LinkError{"Port fermé"});
    frame();
    EXPECT_GT(host.redraws_now, before);
}

// A beacon running off line sets the transmit flag in its transmit phases; connecting then must
// not key the radio: the push releases, and the loop keys at its next phase edge.
TEST_F(FrameLoop, StatePushNeverKeysTheRadio) {
    start_connected();
    app->radio.transmitting = true;
    report(ev::Split{false});
    frame();
    const auto sent = sent_commands();
    ASSERT_FALSE(sent.empty());
    ASSERT_TRUE(std::holds_alternative<cmd::SetPtt>(sent.back()));
    EXPECT_FALSE(std::get<cmd::SetPtt>(sent.back()).transmit);
    for (const LinkCommand& c : sent) {
        if (const auto* ptt = std::get_if<cmd::SetPtt>(&c)) {
            EXPECT_FALSE(ptt->transmit);
        }
    }
}

TEST_F(FrameLoop, TransmitTimeOutIsShownWithTheLinkMessagesAndClearsTheFlag) {
    start_on_line();
    app->radio.transmitting = true;
    report(ev::TransmitTimeout{300});
    frame();
    EXPECT_EQ(app->message, "Émission coupée : limite de 300 s atteinte");
    EXPECT_FALSE(app->radio.transmitting);
    EXPECT_TRUE(app->connection.link_up) << "the link goes on";
}

// A report read while the state push is still being written may describe the radio half-way
// through it (VFO B selected, its old frequency not yet replaced); the push holds reports off
// like an operator action that lasts until 500 ms after the worker has taken its last command.
struct PushCase {
    const char* name;
    std::size_t taken;               // of the 32 pushed commands, before the report
    std::chrono::milliseconds after; // from the frame that saw them taken
    bool applied;
};

class PushHoldOff : public FrameLoop, public testing::WithParamInterface<PushCase> {};

TEST_P(PushHoldOff, ReportsWaitUntilThePushIsWritten) {
    const PushCase& c = GetParam();
    start_connected();
    clock->advance(1s); // well past the start's own hold-off
    report(ev::Meter{0x02, 1});
    frame();
    for (std::size_t i = 0; i < c.taken; ++i)
        ASSERT_TRUE(command_receiver.try_receive());
    frame();
    clock->advance(c.after);
    report(ev::Frequency{7'100'000});
    report(ev::Meter{0x11, 99});
    frame();
    EXPECT_EQ(app->radio.frequency_hz == 7'100'000, c.applied);
    EXPECT_EQ(app->radio.vfo_a.frequency_hz == 7'100'000, c.applied);
    EXPECT_EQ(app->radio.meters[Meter::PowerOutput], 99) << "meters are never held";
}

INSTANTIATE_TEST_SUITE_P(
    Table, PushHoldOff,
    testing::Values(PushCase{"OneCommandStillQueued", 31, 2s, false},
                    PushCase{"TakenThreeHundredMillisecondsAgo", 32, 300ms, false},
                    PushCase{"TakenHalfASecondAgo", 32, 500ms, true}),
    [](const testing::TestParamInfo<PushCase>& info) { return std::string(info.param.name); });

TEST_F(FrameLoop, ReportsDrainedWithTheFirstOneLeaveTheDialToThePush) {
    start_connected();
    clock->advance(1s); // well past the start's own hold-off
    report(ev::Meter{0x02, 1});
    report(ev::Frequency{7'100'000});
    report(ev::Vfo{true});
    frame();
    ASSERT_EQ(sent_commands().size(), 32u);
    clock->advance(1s);
    frames(3);
    EXPECT_EQ(app->radio.frequency_hz, 14'074'000u);
    EXPECT_FALSE(app->radio.vfo_b_active);
    EXPECT_TRUE(sent_commands().empty()) << "nothing retunes the radio after the push";
}

TEST_F(FrameLoop, TunedFrequencyIsSentAtMostEveryFiftyMilliseconds) {
    start_on_line();
    clock->advance(100ms);
    app->radio.frequency_hz = 14'075'000;
    frame();
    app->radio.frequency_hz = 14'076'000;
    host.redraws_after.clear();
    frame(); // 16 ms later: held back, looked at again in 10 ms
    EXPECT_EQ(host.redraws_after, (std::vector<std::chrono::milliseconds>{10ms}));
    clock->advance(50ms);
    frame();
    std::vector<std::uint64_t> frequencies;
    for (const LinkCommand& c : sent_commands())
        if (const auto* f = std::get_if<cmd::SetFrequency>(&c)) frequencies.push_back(f->hz);
    EXPECT_EQ(frequencies, (std::vector<std::uint64_t>{14'075'000, 14'076'000}));
}

// The radio's knob turning: each report is where the radio already is, so nothing goes back to
// it; the console's own tuning afterwards is still sent.
TEST_F(FrameLoop, ReportedFrequenciesAreNeverSentBack) {
    start_on_line();
    clock->advance(600ms);
    for (std::uint64_t hz = 7'100'000; hz <= 7'100'500; hz += 100) {
        report(ev::Frequency{hz});
        frame();
        clock->advance(60ms);
        frame();
    }
    app->radio.vfo_b.frequency_hz = 3'650'000;
    report(ev::Vfo{true});
    frame();
    clock->advance(60ms);
    frame();
    ASSERT_EQ(app->radio.frequency_hz, 3'650'000u);
    EXPECT_TRUE(sent_commands().empty()) << "a report is not a tuning";
    app->radio.frequency_hz = 3'651'000;
    frame();
    std::vector<std::uint64_t> frequencies;
    for (const LinkCommand& c : sent_commands())
        if (const auto* f = std::get_if<cmd::SetFrequency>(&c)) frequencies.push_back(f->hz);
    EXPECT_EQ(frequencies, (std::vector<std::uint64_t>{3'651'000}));
}

struct SpaceCase {
    const char* name;
    bool tx_lock;
    std::vector<bool> presses; // true: key down, false: key up, one frame each
    std::vector<bool> transmitting_after;
};

class SpaceBar : public FrameLoop, public testing::WithParamInterface<SpaceCase> {};

TEST_P(SpaceBar, KeysTheTransmitter) {
    const SpaceCase& c = GetParam();
    start_on_line();
    app->radio.tx_lock = c.tx_lock;
    host.give_focus(HeadlessHost::root);
    std::vector<bool> states;
    for (bool down : c.presses) {
        if (down)
            host.key_down(HeadlessHost::root, ImGuiKey_Space);
        else
            host.key_up(HeadlessHost::root, ImGuiKey_Space);
        frame();
        states.push_back(app->radio.transmitting);
    }
    EXPECT_EQ(states, c.transmitting_after);
    std::vector<bool> expected_ptt;
    bool last = false;
    for (bool s : c.transmitting_after) {
        if (s != last) expected_ptt.push_back(s);
        last = s;
    }
    EXPECT_EQ(ptt_commands(), expected_ptt);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpaceBar,
    testing::Values(SpaceCase{"PushToTalk", false, {true, false}, {true, false}},
                    SpaceCase{
                        "Latching", true, {true, false, true, false}, {true, true, false, false}}),
    [](const testing::TestParamInfo<SpaceCase>& info) { return std::string(info.param.name); });

TEST_F(FrameLoop, SpaceBarDoesNothingWhileTheTransceiverIsOff) {
    start();
    host.give_focus(HeadlessHost::root);
    host.key_down(HeadlessHost::root, ImGuiKey_Space);
    frame();
    EXPECT_FALSE(app->radio.transmitting);
}

TEST_F(FrameLoop, SpaceBarKeysFromTheVfoWindow) {
    start_on_line();
    host.give_focus("vfo_window");
    frame();
    host.key_down("vfo_window", ImGuiKey_Space);
    frame();
    EXPECT_TRUE(app->radio.transmitting);
}

// A window with a text field that applies the space-bar rule after its content, as the VFO
// window does: typing in the field must not key the transmitter.
class SpaceBarAndTextField : public FrameLoop, public testing::WithParamInterface<bool> {};

TEST_P(SpaceBarAndTextField, FocusedFieldTakesTheSpace) {
    const bool field_focused = GetParam();
    start_on_line();
    std::string text;
    auto window_frame = [&] {
        host.show_viewport({"text_window", "Texte", std::nullopt, Vec2f{0, 0}, Vec2f{300, 200}, {}},
                           [&] {
                               ImGui::SetNextWindowPos(ImVec2(0, 0));
                               ImGui::SetNextWindowSize(ImVec2(300, 200));
                               ImGui::Begin("panel");
                               ImGui::InputText("Nom", &text);
                               ImGui::End();
                               apply_space_bar(*app, true, host);
                           });
    };
    window_frame();
    window_frame(); // a new ImGui window takes hover from its second frame
    if (field_focused) {
        ASSERT_TRUE(host.click("text_window", "Nom"));
        window_frame();
        window_frame();
    }
    host.key_down("text_window", ImGuiKey_Space);
    host.type_text("text_window", " ");
    window_frame();
    window_frame();
    EXPECT_EQ(app->radio.transmitting, !field_focused);
    EXPECT_EQ(text, field_focused ? " " : "");
}

INSTANTIATE_TEST_SUITE_P(FieldFocused, SpaceBarAndTextField, testing::Bool());

// The station lists follow the dial: a frequency read again unchanged (the slow poll reads it
// every few seconds) leaves them as they are; a frequency that moved refreshes them once.
TEST_F(FrameLoop, AFrequencyReadAgainUnchangedLeavesTheStationListsAlone) {
    start_on_line();
    clock->advance(1s); // past the push's hold-off
    frames(3);
    const auto refreshes = app->station.lists_refreshes;
    const std::uint64_t dial = app->radio.frequency_hz;
    report(ev::Frequency{dial});
    frames(2);
    EXPECT_EQ(app->station.lists_refreshes, refreshes) << "the same frequency read again";
    report(ev::Frequency{dial + 1000});
    frames(2);
    EXPECT_EQ(app->radio.frequency_hz, dial + 1000);
    EXPECT_EQ(app->station.lists_refreshes, refreshes + 1) << "the dial moved";
}

} // namespace
} // namespace kovarel
