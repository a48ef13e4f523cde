// The VFO, reception and gains windows driven frame by frame in virtual time: each button's
// commands compared as wire bytes, tuning by wheel, arrows, knob and digits, the sliders, the
// hold-off of level reports, and the transmitter's safety on connect and on focus loss.
#include <algorithm>
#include <iomanip>
#include <limits>
#include <sstream>

#include "comm/command_set.h"
#include "console_fixture.h"
#include "gui/metering/level_sliders.h"
#include "gui/tuning/frequency_throttle.h"

namespace kovarel {
namespace {

using namespace std::chrono_literals;

constexpr const char* vfo = "vfo_window";
constexpr const char* mid = "mid_window";
constexpr const char* gains = "gains_window";

// A command's frames as the worker writes them to an IC-7300, hex bytes joined by spaces.
std::string wire(const LinkCommand& command) {
    LinkState state;
    std::ostringstream out;
    for (const WireStep& step : encode_command(command, 0x94, state))
        if (const auto* write = std::get_if<WireWrite>(&step))
            for (std::uint8_t b : write->bytes)
                out << (out.tellp() > 0 ? " " : "") << std::uppercase << std::hex << std::setw(2)
                    << std::setfill('0') << int(b);
    return out.str();
}

class OperatingPanels : public ConsoleFixture {
  protected:
    void start_connected() {
        start();
        auto commands = MessageQueue<LinkCommand>::create();
        auto events = MessageQueue<LinkEvent>::create();
        command_receiver = std::move(commands.receiver);
        report_sender = std::move(events.sender);
        app->attach_link(std::move(commands.sender), std::move(events.receiver));
    }
    void come_on_line() {
        report(ev::Meter{0x02, 1});
        frame();
        ASSERT_TRUE(app->connection.transceiver_on);
        sent_commands();
        frame(); // the push is seen taken: the hold-off runs from here
        clock->advance(1s);
    }
    void start_on_line() {
        start_connected();
        come_on_line();
        frames(2); // windows take hover from their second frame
    }
    void report(LinkEvent event) { ASSERT_TRUE(report_sender.send(std::move(event))); }
    std::vector<LinkCommand> sent_commands() {
        std::vector<LinkCommand> out;
        while (auto command = command_receiver.try_receive())
            out.push_back(std::move(*command));
        return out;
    }
    std::vector<std::string> sent_wire() {
        std::vector<std::string> out;
        for (const LinkCommand& c : sent_commands())
            out.push_back(wire(c));
        return out;
    }
    std::vector<std::uint64_t> sent_frequencies() {
        std::vector<std::uint64_t> out;
        for (const LinkCommand& c : sent_commands())
            if (const auto* f = std::get_if<cmd::SetFrequency>(&c)) out.push_back(f->hz);
        return out;
    }
    void click(const char* window, const std::string& label) {
        ASSERT_TRUE(host.click(window, label)) << label;
        frames(3); // press, release, then a frame for any window it opened
    }
    ImVec2 centre_of(const char* window, const std::string& label) {
        const std::optional<ImRect> rect = host.find_item(window, label);
        EXPECT_TRUE(rect.has_value()) << label;
        return rect ? rect->GetCenter() : ImVec2(0, 0);
    }
    void input(const char* window, std::function<void(ImGuiIO&)> step) {
        host.window(window)->input.push_back(std::move(step));
    }
    // One frame with the pointer at `at` and the wheel turned by `notches`.
    void scroll(const char* window, ImVec2 at, float notches) {
        input(window, [at, notches](ImGuiIO& io) {
            io.MousePos = at;
            io.MouseWheel = notches;
        });
        frame();
    }
    void pointer(const char* window, ImVec2 at, bool down) {
        input(window, [at, down](ImGuiIO& io) {
            io.MousePos = at;
            io.MouseDown[0] = down;
        });
        frame();
    }
    ImVec2 display() { return centre_of(vfo, "##digit3"); }

    MessageQueue<LinkCommand>::Receiver command_receiver;
    MessageQueue<LinkEvent>::Sender report_sender;
};

// ---- Buttons: the exact frames on line, the state alone off line ----

struct ButtonCase {
    const char* name;
    const char* window;
    const char* label;
    std::vector<LinkCommand> commands;
    std::function<bool(const RadioStatus&)> changed;
};

class Buttons : public OperatingPanels, public testing::WithParamInterface<ButtonCase> {};

TEST_P(Buttons, OnLineSendTheirCommands) {
    const ButtonCase& c = GetParam();
    start_on_line();
    click(c.window, c.label);
    std::vector<std::string> expected;
    for (const LinkCommand& command : c.commands)
        expected.push_back(wire(command));
    EXPECT_EQ(sent_wire(), expected);
    EXPECT_TRUE(c.changed(app->radio));
}

TEST_P(Buttons, OffLineChangeTheStateAndSendNothing) {
    const ButtonCase& c = GetParam();
    start_connected();
    frames(2);
    const bool transmit = std::string(c.name) == "Transmit";
    click(c.window, transmit ? "RX VEILLE" : c.label);
    EXPECT_TRUE(sent_commands().empty());
    if (transmit) {
        EXPECT_FALSE(app->radio.transmitting) << "off line the transmit button does nothing";
    } else {
        EXPECT_TRUE(c.changed(app->radio));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Buttons,
    testing::Values(
        ButtonCase{"ActivateB",
                   vfo,
                   "Activer##b",
                   {cmd::SelectVfo{true}},
                   [](const RadioStatus& r) { return r.vfo_b_active; }},
        ButtonCase{"Swap",
                   vfo,
                   "A / B",
                   {cmd::SwapVfo{}},
                   [](const RadioStatus& r) { return r.vfo_b_active; }},
        ButtonCase{"Equalize",
                   vfo,
                   "A = B",
                   {cmd::EqualizeVfo{}},
                   [](const RadioStatus& r) { return r.vfo_b == r.vfo_a; }},
        ButtonCase{"Split",
                   vfo,
                   "SPLIT",
                   {cmd::SetSplit{true}},
                   [](const RadioStatus& r) { return r.split; }},
        ButtonCase{"Lsb",
                   vfo,
                   "LSB",
                   {cmd::SetMode{1, OperatingMode::Lsb}, cmd::SetDataMode{false}},
                   [](const RadioStatus& r) {
                       return r.mode == OperatingMode::Lsb && r.vfo_a.mode == OperatingMode::Lsb;
                   }},
        ButtonCase{"Fm",
                   vfo,
                   "FM",
                   {cmd::SetMode{1, OperatingMode::Fm}, cmd::SetDataMode{false}},
                   [](const RadioStatus& r) { return r.mode == OperatingMode::Fm; }},
        ButtonCase{"Data",
                   vfo,
                   "DATA (D)",
                   {cmd::SetDataMode{true}},
                   [](const RadioStatus& r) { return r.data_mode && r.vfo_a.data_mode; }},
        ButtonCase{"Transmit",
                   vfo,
                   "RX ACTIF",
                   {cmd::SetPtt{true}},
                   [](const RadioStatus& r) { return r.transmitting; }},
        ButtonCase{"Lock", vfo, "LOCK\nOFF", {}, [](const RadioStatus& r) { return r.tx_lock; }},
        ButtonCase{"Filter2",
                   mid,
                   "FIL2",
                   {cmd::SetMode{2, OperatingMode::Usb}, cmd::SetDataMode{false}},
                   [](const RadioStatus& r) { return r.filter == 2 && r.vfo_a.filter == 2; }},
        ButtonCase{"Amp1",
                   mid,
                   "AMP1",
                   {cmd::SetControl{Control::Preamp, 1}},
                   [](const RadioStatus& r) { return r.controls[Control::Preamp] == 1; }},
        ButtonCase{"AgcSlow",
                   mid,
                   "SLOW",
                   {cmd::SetControl{Control::Agc, 3}},
                   [](const RadioStatus& r) { return r.controls[Control::Agc] == 3; }},
        ButtonCase{"NoiseBlanker",
                   mid,
                   "NOISE BLANKER",
                   {cmd::SetControl{Control::NoiseBlanker, 1}},
                   [](const RadioStatus& r) { return r.controls[Control::NoiseBlanker] == 1; }},
        ButtonCase{"NoiseReduction",
                   mid,
                   "NOISE REDUCTION",
                   {cmd::SetControl{Control::NoiseReduction, 1}},
                   [](const RadioStatus& r) { return r.controls[Control::NoiseReduction] == 1; }},
        ButtonCase{"Attenuator",
                   mid,
                   "ATT 20dB",
                   {cmd::SetControl{Control::Attenuator, 1}},
                   [](const RadioStatus& r) { return r.controls[Control::Attenuator] == 1; }},
        ButtonCase{"Tuner",
                   mid,
                   "TUNER INT.",
                   {cmd::SetControl{Control::Tuner, 1}},
                   [](const RadioStatus& r) { return r.controls[Control::Tuner] == 1; }}),
    [](const testing::TestParamInfo<ButtonCase>& info) { return info.param.name; });

TEST_F(OperatingPanels, LsbWritesModeThenDataModeFrames) {
    start_on_line();
    click(vfo, "LSB");
    EXPECT_EQ(sent_wire(),
              (std::vector<std::string>{"FE FE 94 E0 06 00 01 FD", "FE FE 94 E0 1A 06 00 00 FD"}));
}

// Mode and data buttons act at the press: their frames leave a frame before the release.
TEST_F(OperatingPanels, ModeButtonsActOnThePress) {
    struct Case {
        const char* label;
        std::vector<std::string> wire;
    };
    for (const Case& c : {Case{"LSB", {"FE FE 94 E0 06 00 01 FD", "FE FE 94 E0 1A 06 00 00 FD"}},
                          Case{"DATA (D)", {"FE FE 94 E0 1A 06 01 01 FD"}}}) {
        SCOPED_TRACE(c.label);
        start_on_line();
        ASSERT_TRUE(host.press(vfo, c.label));
        frame();
        EXPECT_EQ(sent_wire(), c.wire);
        host.release(vfo);
        frames(2);
        EXPECT_TRUE(sent_wire().empty()) << "the release sends nothing more";
    }
}

TEST_F(OperatingPanels, ModeChosenOffLineIsPushedWhenTheTransceiverComesOnLine) {
    start_connected();
    frames(2);
    click(vfo, "LSB");
    EXPECT_TRUE(sent_commands().empty());
    report(ev::Meter{0x02, 1});
    frame();
    const std::vector<LinkCommand> push = sent_commands();
    ASSERT_GE(push.size(), 3u);
    EXPECT_EQ(wire(push[2]), wire(cmd::SetMode{1, OperatingMode::Lsb}));
}

// The push that follows the transceiver's coming on line sets every control of the table once,
// at the console's value.
TEST_F(OperatingPanels, ComingOnLinePushesEveryControlOnce) {
    start_connected();
    frames(2);
    for (const ControlRow& row : control_table)
        app->radio.controls[row.control] = row.encoding.high;
    report(ev::Meter{0x02, 1});
    frame();
    EnumArray<Control, int, control_count> pushed{};
    for (const LinkCommand& c : sent_commands()) {
        if (const auto* set = std::get_if<cmd::SetControl>(&c)) {
            ++pushed[set->control];
            EXPECT_EQ(set->value, control_row(set->control).encoding.high)
                << control_row(set->control).settings_key;
        }
    }
    for (const ControlRow& row : control_table)
        EXPECT_EQ(pushed[row.control], 1) << row.settings_key;
}

TEST_F(OperatingPanels, TransmitClickedOffLineDoesNotKeyTheTransmitterOnConnect) {
    start_connected();
    frames(2);
    click(vfo, "RX VEILLE");
    report(ev::Meter{0x02, 1});
    frame();
    const std::vector<LinkCommand> push = sent_commands();
    ASSERT_FALSE(push.empty());
    for (const LinkCommand& c : push) {
        if (const auto* ptt = std::get_if<cmd::SetPtt>(&c)) {
            EXPECT_FALSE(ptt->transmit);
        }
    }
    EXPECT_FALSE(app->radio.transmitting);
}

TEST_F(OperatingPanels, GainsButtonShowsAndHidesTheGainsWindow) {
    start_on_line();
    click(mid, "REGLAGES GAINS & PUISSANCE");
    ASSERT_TRUE(host.visible(gains));
    EXPECT_EQ(host.window(gains)->state.inner_size, (Vec2f{320, 540}));
    click(mid, "REGLAGES GAINS & PUISSANCE");
    EXPECT_FALSE(host.visible(gains));
}

// ---- Tuning ----

TEST_F(OperatingPanels, WheelTunesOneStepPerScrolledFrame) {
    start_on_line();
    app->radio.step_hz = 1'000;
    const ImVec2 at = display();
    scroll(vfo, at, 1.0f);
    EXPECT_EQ(app->radio.frequency_hz, 14'075'000u);
    scroll(vfo, at, 3.0f); // several notches in one frame are one step
    EXPECT_EQ(app->radio.frequency_hz, 14'076'000u);
    scroll(vfo, at, -2.0f);
    EXPECT_EQ(app->radio.frequency_hz, 14'075'000u);
    EXPECT_EQ(app->radio.vfo_a.frequency_hz, 14'075'000u);
    scroll(vfo, ImVec2(at.x, at.y + 400.0f), 1.0f); // away from the display
    EXPECT_EQ(app->radio.frequency_hz, 14'075'000u);
}

TEST_F(OperatingPanels, WheelNeedsTheTransceiverOn) {
    start_connected();
    frames(2);
    scroll(vfo, display(), 1.0f);
    EXPECT_EQ(app->radio.frequency_hz, 14'074'000u);
}

TEST_F(OperatingPanels, WheelRunReachesTheLinkAtMostEveryFiftyMillisecondsEndingOnTheLast) {
    start_on_line();
    app->radio.step_hz = 100;
    const ImVec2 at = display();
    for (int i = 0; i < 12; ++i)
        scroll(vfo, at, 1.0f); // one frame each, 16 ms apart
    frames(6);
    const std::vector<std::uint64_t> sent = sent_frequencies();
    ASSERT_FALSE(sent.empty());
    EXPECT_LT(sent.size(), 12u);
    EXPECT_EQ(sent.back(), 14'075'200u);
    EXPECT_EQ(app->radio.frequency_hz, 14'075'200u);
}

// The worker takes a set at its next pass, which may come late; counting the 50 ms from the
// moment the set was seen taken keeps the sets at least 50 ms apart on the wire.
TEST_F(OperatingPanels, NextFrequencySetWaitsFiftyMillisecondsFromTheWorkerTakingTheLast) {
    start_on_line();
    app->radio.frequency_hz = 14'075'000;
    frame();
    ASSERT_EQ(app->tuning.frequency_set_mark.has_value(), true);
    frame(); // the worker has not taken it yet
    ASSERT_EQ(sent_frequencies(), (std::vector<std::uint64_t>{14'075'000}));
    const ConsoleInstant taken_by = clock->now();
    frame(); // sees it taken
    app->radio.frequency_hz = 14'076'000;
    std::optional<ConsoleInstant> next_send;
    for (int i = 0; i < 8 && !next_send; ++i) {
        frame();
        if (!sent_frequencies().empty()) next_send = clock->now();
    }
    ASSERT_TRUE(next_send.has_value());
    EXPECT_GE(*next_send - taken_by, frequency_send_period);
}

TEST_F(OperatingPanels, WheelDownAtTheBottomStaysAndSendsNothing) {
    start_on_line();
    app->radio.frequency_hz = app->radio.vfo_a.frequency_hz = app->tuning.last_sent_frequency =
        30'000;
    app->radio.step_hz = 1'000'000;
    scroll(vfo, display(), -1.0f);
    frames(4);
    EXPECT_EQ(app->radio.frequency_hz, 30'000u);
    EXPECT_TRUE(sent_frequencies().empty());
}

TEST_F(OperatingPanels, TopOfTheIc7300StopsAtItsHighestFrequency) {
    start_on_line();
    app->radio.frequency_hz = app->radio.vfo_a.frequency_hz = app->tuning.last_sent_frequency =
        74'799'000;
    app->radio.step_hz = 10'000;
    scroll(vfo, display(), 1.0f);
    EXPECT_EQ(app->radio.frequency_hz, 74'800'000u);
    frames(4);
    EXPECT_EQ(sent_frequencies(), (std::vector<std::uint64_t>{74'800'000}));
    clock->advance(100ms);
    scroll(vfo, display(), 1.0f);
    frames(4);
    EXPECT_TRUE(sent_frequencies().empty()) << "a further step changes nothing";
}

struct ArrowCase {
    const char* name;
    ImGuiKey key;
    std::uint64_t step_before;
    std::uint64_t frequency_after;
    std::uint64_t step_after;
};

class Arrows : public OperatingPanels, public testing::WithParamInterface<ArrowCase> {
  protected:
    void press(ImGuiKey key, ImVec2 at) {
        input(vfo, [key, at](ImGuiIO& io) {
            io.MousePos = at;
            io.KeysDown[key] = true;
        });
        frame();
        host.key_up(vfo, key);
        frame();
    }
};

TEST_P(Arrows, ActWithTheFocusAndThePointerOnTheDisplay) {
    const ArrowCase& c = GetParam();
    start_on_line();
    app->radio.step_hz = c.step_before;
    host.give_focus(vfo);
    frame();
    press(c.key, display());
    EXPECT_EQ(app->radio.frequency_hz, c.frequency_after);
    EXPECT_EQ(app->radio.step_hz, c.step_after);
}

TEST_P(Arrows, DoNothingWithThePointerAway) {
    const ArrowCase& c = GetParam();
    start_on_line();
    app->radio.step_hz = c.step_before;
    host.give_focus(vfo);
    frame();
    const ImVec2 on = display();
    press(c.key, ImVec2(on.x, on.y + 400.0f));
    EXPECT_EQ(app->radio.frequency_hz, 14'074'000u);
    EXPECT_EQ(app->radio.step_hz, c.step_before);
}

TEST_P(Arrows, DoNothingWithoutTheFocus) {
    const ArrowCase& c = GetParam();
    start_on_line();
    app->radio.step_hz = c.step_before;
    host.give_focus(mid);
    frame();
    press(c.key, display());
    EXPECT_EQ(app->radio.frequency_hz, 14'074'000u);
    EXPECT_EQ(app->radio.step_hz, c.step_before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Arrows,
    testing::Values(
        ArrowCase{"Up", ImGuiKey_UpArrow, 1'000, 14'075'000, 1'000},
        ArrowCase{"Down", ImGuiKey_DownArrow, 1'000, 14'073'000, 1'000},
        ArrowCase{"LeftLarger", ImGuiKey_LeftArrow, 1'000, 14'074'000, 10'000},
        ArrowCase{"RightSmaller", ImGuiKey_RightArrow, 1'000, 14'074'000, 100},
        ArrowCase{"LeftAtOneMegahertz", ImGuiKey_LeftArrow, 1'000'000, 14'074'000, 1'000'000},
        ArrowCase{"RightAtOneHertz", ImGuiKey_RightArrow, 1, 14'074'000, 1},
        ArrowCase{"LeftKeepsCustom", ImGuiKey_LeftArrow, 10'000'000, 14'074'000, 10'000'000},
        ArrowCase{"UpByCustom", ImGuiKey_UpArrow, 10'000'000, 24'074'000, 10'000'000}),
    [](const testing::TestParamInfo<ArrowCase>& info) { return info.param.name; });

TEST_F(OperatingPanels, DigitClickSetsTheStep) {
    start_on_line();
    click(vfo, "##digit4"); // 07.074.000: the 4 of 074, 1 kHz
    EXPECT_EQ(app->radio.step_hz, 1'000u);
    click(vfo, "##digit0");
    EXPECT_EQ(app->radio.step_hz, 10'000'000u);
    EXPECT_TRUE(sent_commands().empty());
}

TEST_F(OperatingPanels, ReportedFrequencyOfTwentyDigitsIsShownDigitByDigit) {
    start_on_line();
    report(ev::Frequency{std::numeric_limits<std::uint64_t>::max()});
    frames(3);
    ASSERT_EQ(app->radio.frequency_hz, std::numeric_limits<std::uint64_t>::max());
    EXPECT_FALSE(host.find_item(vfo, "##digit20").has_value());
    click(vfo, "##digit0"); // wider than the window, the row starts at its left

    EXPECT_EQ(app->radio.step_hz, 10'000'000'000'000'000'000u);
    app->radio.step_hz = 1'000'000;
    scroll(vfo, display(), 1.0f);
    EXPECT_EQ(app->radio.frequency_hz, 74'800'000u) << "tuning from there clamps to the model";
}

TEST_F(OperatingPanels, PointerOnTheDisplayKeepsTheCursorBlinking) {
    start_on_line();
    const ImVec2 at = display();
    host.redraws_after.clear();
    host.hover(vfo, Vec2f{at.x, at.y});
    frame();
    EXPECT_TRUE(app->tuning.pointer_over_frequency_display);
    EXPECT_NE(std::find(host.redraws_after.begin(), host.redraws_after.end(), 150ms),
              host.redraws_after.end());
    host.hover(vfo, Vec2f{at.x, at.y + 400.0f});
    frame();
    host.redraws_after.clear();
    frame();
    EXPECT_FALSE(app->tuning.pointer_over_frequency_display);
    EXPECT_EQ(std::find(host.redraws_after.begin(), host.redraws_after.end(), 150ms),
              host.redraws_after.end());
}

TEST_F(OperatingPanels, KnobTurnsOneStepPerFivePointsOfDrag) {
    start_on_line();
    app->radio.step_hz = 10;
    const ImVec2 knob = centre_of(vfo, "##tuning_knob");
    pointer(vfo, knob, false);
    pointer(vfo, knob, true);
    pointer(vfo, ImVec2(knob.x + 4, knob.y), true);
    EXPECT_EQ(app->radio.frequency_hz, 14'074'000u) << "four points change nothing";
    pointer(vfo, ImVec2(knob.x + 5, knob.y), true);
    EXPECT_EQ(app->radio.frequency_hz, 14'074'010u);
    EXPECT_FLOAT_EQ(app->tuning.knob_remainder, 0.0f);
    pointer(vfo, ImVec2(knob.x + 5, knob.y - 20), true); // up turns clockwise
    EXPECT_EQ(app->radio.frequency_hz, 14'074'050u);
    pointer(vfo, ImVec2(knob.x + 5, knob.y - 20), false);
    EXPECT_NE(app->tuning.knob_angle, 0.0f);
}

TEST_F(OperatingPanels, KnobTunesOffLineWithoutSending) {
    start_connected();
    frames(2);
    app->radio.step_hz = 1'000;
    const ImVec2 knob = centre_of(vfo, "##tuning_knob");
    pointer(vfo, knob, false);
    pointer(vfo, knob, true);
    pointer(vfo, ImVec2(knob.x + 10, knob.y), true);
    pointer(vfo, ImVec2(knob.x + 10, knob.y), false);
    EXPECT_EQ(app->radio.frequency_hz, 14'076'000u);
    EXPECT_TRUE(sent_commands().empty());
}

// ---- Sliders and level reports ----

class Sliders : public OperatingPanels {
  protected:
    void open_gains() {
        app->desktop.window(WindowId::Gains).shown = true;
        frames(2);
    }
    ImRect af_track() {
        const std::optional<ImRect> rect = host.find_item(gains, "##level_Volume / AF Gain");
        EXPECT_TRUE(rect.has_value());
        return rect.value_or(ImRect());
    }
    void drag(const ImRect& track, std::initializer_list<float> xs) {
        const float y = track.GetCenter().y;
        pointer(gains, ImVec2(track.Min.x - 30, y), false);
        for (float x : xs)
            pointer(gains, ImVec2(x, y), true);
        pointer(gains, ImVec2(*(xs.end() - 1), y), false);
    }
    std::vector<std::uint8_t> af_sets() {
        std::vector<std::uint8_t> out;
        for (const LinkCommand& c : sent_commands())
            if (const auto* set = std::get_if<cmd::SetControl>(&c))
                if (set->control == Control::AfGain) out.push_back(set->value);
        return out;
    }
};

TEST_F(Sliders, DragSendsOneLevelPerFrameInWhichItChanges) {
    start_on_line();
    open_gains();
    const ImRect t = af_track();
    drag(t, {t.Min.x, t.Min.x, t.Min.x + t.GetWidth() / 2, t.Min.x + t.GetWidth() / 2, t.Max.x,
             t.Max.x + 50});
    EXPECT_EQ(af_sets(), (std::vector<std::uint8_t>{0, 128, 255}));
    EXPECT_EQ(app->radio.controls[Control::AfGain], 255);
}

TEST_F(Sliders, SendWhileTheLinkIsUpBeforeTheFirstReport) {
    start_connected();
    frames(2);
    open_gains();
    const ImRect t = af_track();
    drag(t, {t.Min.x});
    EXPECT_EQ(af_sets(), (std::vector<std::uint8_t>{0}));
}

TEST_F(Sliders, ChangeTheLevelAloneWhileTheLinkIsDown) {
    start();
    frames(2);
    open_gains();
    const ImRect t = af_track();
    drag(t, {t.Max.x - 1.0f}); // the rightmost pixel of the track
    EXPECT_EQ(level_percent(app->radio.controls[Control::AfGain]), "100 %");
    drag(t, {t.Max.x - 1.0f, t.Max.x + 20.0f}); // dragged on past the end
    EXPECT_EQ(app->radio.controls[Control::AfGain], 255);
}

struct LevelReportCase {
    std::chrono::milliseconds after;
    bool applied;
};

class LevelReports : public Sliders, public testing::WithParamInterface<LevelReportCase> {};

TEST_P(LevelReports, WaitOutTheHoldOffAfterASliderMoves) {
    start_on_line();
    open_gains();
    const ImRect t = af_track();
    drag(t, {t.Min.x});
    ASSERT_EQ(app->radio.controls[Control::AfGain], 0);
    clock->advance(GetParam().after);
    report(ev::Control{Control::AfGain, 77});
    report(ev::Meter{0x02, 150});
    frame();
    EXPECT_EQ(app->radio.controls[Control::AfGain] == 77, GetParam().applied);
    EXPECT_EQ(app->radio.meters[Meter::S], 150) << "meters apply at once";
}

INSTANTIATE_TEST_SUITE_P(Table, LevelReports,
                         testing::Values(LevelReportCase{300ms, false},
                                         LevelReportCase{600ms, true}));

// ---- Push-to-talk never sticks ----

class PushToTalk : public OperatingPanels {
  protected:
    void key_from_vfo() {
        host.give_focus(vfo);
        frame();
        host.key_down(vfo, ImGuiKey_Space);
        frame();
        frame(); // held
        ASSERT_TRUE(app->radio.transmitting);
        ptt = ptt_commands();
        ASSERT_EQ(ptt, (std::vector<bool>{true}));
    }
    std::vector<bool> ptt_commands() {
        std::vector<bool> out;
        for (const LinkCommand& c : sent_commands())
            if (const auto* p = std::get_if<cmd::SetPtt>(&c)) out.push_back(p->transmit);
        return out;
    }
    std::vector<bool> ptt;
};

TEST_F(PushToTalk, FocusLeavingTheVfoWindowReleasesTheTransmitter) {
    start_on_line();
    key_from_vfo();
    // The window manager moves the focus; the key's release goes to the newly focused window.
    input(vfo, [](ImGuiIO& io) { io.AddFocusEvent(false); });
    host.give_focus(HeadlessHost::root);
    frame();
    host.key_up(HeadlessHost::root, ImGuiKey_Space);
    frame();
    EXPECT_FALSE(app->radio.transmitting);
    EXPECT_EQ(ptt_commands(), (std::vector<bool>{false}));
}

TEST_F(PushToTalk, FocusLeavingTheMainWindowReleasesTheTransmitter) {
    start_on_line();
    host.give_focus(HeadlessHost::root);
    frame();
    host.key_down(HeadlessHost::root, ImGuiKey_Space);
    frames(2);
    ASSERT_TRUE(app->radio.transmitting);
    sent_commands();
    input(HeadlessHost::root, [](ImGuiIO& io) { io.AddFocusEvent(false); });
    host.give_focus(mid);
    frames(2);
    EXPECT_FALSE(app->radio.transmitting);
    EXPECT_EQ(ptt_commands(), (std::vector<bool>{false}));
}

TEST_F(PushToTalk, ClosingTheVfoWindowReleasesTheTransmitter) {
    start_on_line();
    key_from_vfo();
    host.press_close(vfo);
    frames(2);
    EXPECT_FALSE(host.visible(vfo));
    EXPECT_FALSE(app->radio.transmitting);
    EXPECT_EQ(ptt_commands(), (std::vector<bool>{false}));
}

TEST_F(PushToTalk, LatchedTransmitterStaysKeyedWhenTheFocusLeaves) {
    start_on_line();
    app->radio.tx_lock = true;
    key_from_vfo();
    input(vfo, [](ImGuiIO& io) { io.AddFocusEvent(false); });
    host.give_focus(HeadlessHost::root);
    frames(2);
    EXPECT_TRUE(app->radio.transmitting);
    EXPECT_TRUE(ptt_commands().empty());
}

// While transmitting the radio streams its meters: the frames those reports bring alone must
// not take the held key for a window left behind.
TEST_F(PushToTalk, HeldKeyKeepsTransmittingThroughFramesOfMeterReports) {
    start_on_line();
    key_from_vfo();
    for (std::uint8_t power = 10; power < 60; power += 10) {
        report(ev::Meter{0x11, power});
        host.report_frame(*app);
    }
    EXPECT_TRUE(app->radio.transmitting);
    EXPECT_TRUE(ptt_commands().empty());
    host.key_up(vfo, ImGuiKey_Space);
    frame();
    EXPECT_FALSE(app->radio.transmitting);
    EXPECT_EQ(ptt_commands(), (std::vector<bool>{false}));
}

TEST_F(PushToTalk, HeldKeyKeepsTransmitting) {
    start_on_line();
    key_from_vfo();
    frames(5);
    EXPECT_TRUE(app->radio.transmitting);
    host.key_up(vfo, ImGuiKey_Space);
    frame();
    EXPECT_FALSE(app->radio.transmitting);
    EXPECT_EQ(ptt_commands(), (std::vector<bool>{false}));
}

} // namespace
} // namespace kovarel
