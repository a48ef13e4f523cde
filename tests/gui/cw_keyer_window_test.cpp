// The CW keyer's window driven headless: Enter sends the line, F1..F10 the macros, Escape and
// "■ STOP" stop, a refused character sends nothing, and out of CW nothing goes until the "CW"
// button has switched the mode.
#include "console_fixture.h"
#include "gui/cw_keyer/cw_keyer_rules.h"
#include "platform/gui/input/key_map.h"
#include "radio/cw_text.h"

namespace kovarel {
namespace {

const std::string window = "cw_keyer_window";

class CwKeyerWindow : public ConsoleFixture {
  protected:
    // The mode is set before the link goes on line, so the state push already carries it and is
    // thrown away with the rest. The function keys need the window's focus, and the last call
    // empties the queue for the test.
    void open(OperatingMode mode = OperatingMode::Cw) {
        start();
        app->radio.mode = mode;
        // The console keeps the mode in two places, which must agree.
        app->radio.active_vfo().mode = mode;
        app->desktop.window(WindowId::CwKeyer).shown = true;
        app->cw_keyer.settings.station_call = "F4KOV";
        app->cw_keyer.correspondent = "DL1ABC";
        go_on_line();
        frames(2);
        ASSERT_TRUE(host.visible(window));
        host.give_focus(window);
        frames(2);
        sent_commands();
    }
    // Press and release fall in separate frames, so one frame sees the key held down.
    void press(ImGuiKey key) {
        host.key_down(window, key);
        frames(1);
        host.key_up(window, key);
        frames(1);
    }
    void press_function_key(int number) {
        host.key_index_down(window, function_key_index(number));
        frames(1);
        host.key_index_up(window, function_key_index(number));
        frames(1);
    }
    // The texts sent to the radio's keyer and its stops ("■"), in order.
    std::vector<std::string> keyer_commands() {
        std::vector<std::string> out;
        for (const LinkCommand& c : sent_commands()) {
            if (const auto* text = std::get_if<cmd::SendCwText>(&c)) out.push_back(text->text);
            if (std::holds_alternative<cmd::StopCw>(c)) out.push_back("■");
        }
        return out;
    }
    void type_line(const std::string& text) {
        // The field must be clicked first to receive the characters.
        ASSERT_TRUE(host.click(window, "##cw_text"));
        frames(2);
        host.type_text(window, text);
        frames(2);
    }
};

TEST_F(CwKeyerWindow, EnterSendsTheLineInUpperCaseAndClearsIt) {
    open();
    type_line("cq test");
    press(ImGuiKey_Enter);
    EXPECT_EQ(keyer_commands(), std::vector<std::string>{"CQ TEST"});
    EXPECT_EQ(app->cw_keyer.typed, "");
    // The text counts as being sent as soon as it is queued; no answer from the radio is needed.
    ASSERT_TRUE(app->cw_keyer.sending.has_value());
    EXPECT_EQ(app->cw_keyer.sending->text, "CQ TEST");
}

TEST_F(CwKeyerWindow, FunctionKeysSendTheMacrosExpandedAndTheSerialMovesOn) {
    open();
    struct Step {
        int key;
        const char* sent;
        std::uint32_t next_serial;
    };
    // Only the F2 macro contains the serial: it sends 001 and moves to 2, then sends 002 and moves
    // to 3. F1 and F3 leave it at 3.
    const Step steps[] = {
        {2, "DL1ABC 599 001", 2},
        {2, "DL1ABC 599 002", 3},
        {1, "CQ CQ DE F4KOV F4KOV K", 3},
        {3, "TU 73 F4KOV", 3},
    };
    for (const Step& step : steps) {
        press_function_key(step.key);
        EXPECT_EQ(keyer_commands(), std::vector<std::string>{step.sent}) << "F" << step.key;
        EXPECT_EQ(app->cw_keyer.settings.serial, step.next_serial) << "F" << step.key;
    }
    frames(2);
    // The saved number is plain, without the padding used on the air.
    EXPECT_EQ(station.table.at("cw_serial_number"), "3") << "the serial is saved";
    ASSERT_TRUE(host.click(window, "Remettre à 001"));
    frames(2);
    EXPECT_EQ(app->cw_keyer.settings.serial, 1u);
    // A click on a macro's button sends it too.
    ASSERT_TRUE(host.click(window, "F2 Report##cw_macro_2"));
    frames(2);
    EXPECT_EQ(keyer_commands(), std::vector<std::string>{"DL1ABC 599 001"});
}

TEST_F(CwKeyerWindow, FunctionKeysNeedTheWindowsFocus) {
    open();
    host.give_focus(HeadlessHost::root);
    frames(2);
    press_function_key(1);
    EXPECT_TRUE(keyer_commands().empty());
}

TEST_F(CwKeyerWindow, EscapeAndTheStopButtonStopTheKeyer) {
    open();
    press_function_key(1);
    // Reading the commands here also removes the macro's text, so the next check sees the stop
    // alone.
    ASSERT_EQ(keyer_commands().size(), 1u);
    ASSERT_TRUE(app->cw_keyer.sending.has_value());
    press(ImGuiKey_Escape);
    EXPECT_EQ(keyer_commands(), std::vector<std::string>{"■"});
    EXPECT_FALSE(app->cw_keyer.sending.has_value());
    // Nothing is being sent any more, yet the button still sends its stop.
    ASSERT_TRUE(host.click(window, "■ STOP"));
    frames(2);
    EXPECT_EQ(keyer_commands(), std::vector<std::string>{"■"});
}

TEST_F(CwKeyerWindow, ARefusedCharacterSendsNothingAndIsNamed) {
    open();
    type_line("tu 73 é!");
    press(ImGuiKey_Enter);
    // One refused character holds back the whole line, including the part that could be sent.
    EXPECT_TRUE(keyer_commands().empty());
    // The é takes two bytes in UTF-8 but is named as one character.
    EXPECT_EQ(app->cw_keyer.refusal, "Caractères refusés par le manipulateur : é!");
    EXPECT_EQ(app->cw_keyer.typed, "tu 73 é!") << "the line stays to be corrected";
}

TEST_F(CwKeyerWindow, OutOfCwNothingIsSentUntilTheCwButtonSwitchesTheMode) {
    open(OperatingMode::Usb);
    ASSERT_TRUE(host.find_item(window, "CW##switch_to_cw").has_value());
    // Both ways of sending are tried out of CW: a macro key, then a typed line.
    press_function_key(1);
    type_line("cq");
    press(ImGuiKey_Enter);
    EXPECT_TRUE(keyer_commands().empty());
    ASSERT_TRUE(host.click(window, "CW##switch_to_cw"));
    frames(2);
    // Follows the last SetMode in the queue, so a later change to another mode would make it false
    // again.
    bool mode_sent = false;
    for (const LinkCommand& c : sent_commands())
        if (const auto* m = std::get_if<cmd::SetMode>(&c)) mode_sent = m->mode == OperatingMode::Cw;
    EXPECT_TRUE(mode_sent);
    // The console takes on the new mode at once, without waiting for the radio to report it.
    EXPECT_EQ(app->radio.mode, OperatingMode::Cw);
    EXPECT_TRUE(cw_keyer_ready(*app));
    host.give_focus(window);
    frames(2);
    press_function_key(1);
    EXPECT_EQ(keyer_commands(), std::vector<std::string>{"CQ CQ DE F4KOV F4KOV K"});
}

// The bar follows the text's length at the keyer's speed, in the console's virtual time.
TEST_F(CwKeyerWindow, ProgressFollowsTheTextsLengthAtTheSpeed) {
    open();
    app->radio.controls[Control::KeyerSpeed] = cw_level_from_wpm(20);
    type_line("paris");
    press(ImGuiKey_Enter);
    ASSERT_TRUE(app->cw_keyer.sending.has_value());
    // PARIS with its word gap lasts 50 dots. At 20 words per minute a dot is 1200 / 20 = 60 ms, so
    // 50 x 60 = 3000 ms.
    EXPECT_EQ(app->cw_keyer.sending->length, std::chrono::milliseconds(3000));
    clock->advance(std::chrono::milliseconds(1500));
    frames(1);
    const auto progress = cw_sending_progress(app->cw_keyer, app->now());
    ASSERT_TRUE(progress.has_value());
    // 1500 of 3000 ms is one half; the tolerance leaves room for time passing in the frames.
    EXPECT_NEAR(*progress, 0.5f, 0.05f);
    // 1500 + 1600 = 3100 ms, past the end of the text, so the next frame clears the sending.
    clock->advance(std::chrono::milliseconds(1600));
    frames(1);
    EXPECT_FALSE(app->cw_keyer.sending.has_value());
}

// Speed and break-in go to the radio as its controls.
TEST_F(CwKeyerWindow, SpeedAndBreakInAreSentAsControls) {
    open();
    // Written straight into the console's state, which sends nothing: only the two clicks appear
    // in the list below.
    app->radio.controls[Control::KeyerSpeed] = cw_level_from_wpm(20);
    frames(2);
    ASSERT_TRUE(host.click(window, "+##cw_faster"));
    frames(2);
    ASSERT_TRUE(host.click(window, "FULL##break_in"));
    frames(2);
    std::vector<std::pair<Control, std::uint8_t>> controls;
    for (const LinkCommand& c : sent_commands())
        if (const auto* set = std::get_if<cmd::SetControl>(&c))
            controls.emplace_back(set->control, set->value);
    // One step faster goes from 20 to 21 words per minute, sent as the radio's level and not as
    // the speed; FULL is break-in value 2.
    EXPECT_EQ(controls, (std::vector<std::pair<Control, std::uint8_t>>{
                            {Control::KeyerSpeed, cw_level_from_wpm(21)}, {Control::BreakIn, 2}}));
    // Reading the speed back from the stored level gives 21 again, so the conversion loses nothing
    // at this step.
    EXPECT_EQ(cw_keyer_wpm(*app), 21);
}

// A click on a DX spot or a recalled memory gives the correspondent.
TEST_F(CwKeyerWindow, ASpotsCallBecomesTheCorrespondent) {
    open();
    app->correspondent_chosen("ua9xyz");
    EXPECT_EQ(app->cw_keyer.correspondent, "UA9XYZ");
    // The previous call is kept rather than cleared, so recalling a broadcast station's memory
    // doesn't lose the correspondent.
    app->correspondent_chosen("France Inter");
    EXPECT_EQ(app->cw_keyer.correspondent, "UA9XYZ") << "a name without a call changes nothing";
}

} // namespace
} // namespace kovarel
