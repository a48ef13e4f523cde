/*
 * Expands macros, checks texts and passes them to the radio's keyer, and keeps an estimate of how
 * far the sending has got. Typed lines and macros both go through send_cw_text, which alone starts
 * or extends `keyer.sending`. step_cw_keyer has to run regularly to end that estimate, because the
 * code here waits for no report from the radio. Speed, break-in and mode are written to the
 * console's radio status first and sent only when the transceiver is on line.
 */
#include "gui/cw_keyer/cw_keyer_rules.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "gui/app/console_actions.h"
#include "gui/app/link_status.h"
#include "radio/cw_text.h"

namespace kovarel {

namespace {

struct Placeholder {
    std::string_view name;
    std::string (*value)(const CwSubstitutions&);
};
// The braces are part of each name, so {CALL} cannot match inside {MYCALL} and the order of the
// rows does not matter.
constexpr std::array<Placeholder, 4> placeholders{{
    {"{MYCALL}", [](const CwSubstitutions& s) { return std::string(s.station_call); }},
    {"{CALL}", [](const CwSubstitutions& s) { return std::string(s.correspondent); }},
    {"{RST}", [](const CwSubstitutions& s) { return std::string(s.report); }},
    {"{NR}", [](const CwSubstitutions& s) { return cw_serial_text(s.serial); }},
}};

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Accepts capitals only, so callers pass the character through `upper` first.
bool is_letter(char c) {
    return c >= 'A' && c <= 'Z';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

CwExpansion expand_cw_macro(std::string_view macro, const CwSubstitutions& with) {
    CwExpansion out;
    for (std::size_t i = 0; i < macro.size();) {
        const auto named =
            std::find_if(placeholders.begin(), placeholders.end(), [&](const Placeholder& p) {
                // Near the end substr returns a shorter piece, which cannot equal the name, so a
                // cut-off placeholder is copied as plain text like an unknown one.
                return macro.substr(i, p.name.size()) == p.name;
            });
        if (named == placeholders.end()) {
            out.text.push_back(macro[i++]);
            continue;
        }
        // Inserted values are not scanned again, so braces inside one stay as they are. With
        // report 599 and serial 7, "{RST} {NR}" becomes "599 007".
        out.text += named->value(with);
        out.used_serial = out.used_serial || named->name == "{NR}";
        i += named->name.size();
    }
    return out;
}

std::string cw_serial_text(std::uint32_t serial) {
    char text[16];
    std::snprintf(text, sizeof text, "%03u", serial);
    return text;
}

std::string cw_refused_text(std::string_view refused) {
    return "Caractères refusés par le manipulateur : " + std::string(refused);
}

bool cw_keyer_ready(const ConsoleActions& console) {
    return transceiver_on_line(console.link_state()) &&
           console.radio_status().mode == OperatingMode::Cw;
}

CwSendOutcome send_cw_text(CwKeyerState& keyer, ConsoleActions& console, std::string_view text) {
    const CwText prepared = prepare_cw_text(text);
    if (!prepared.accepted()) {
        keyer.refusal = cw_refused_text(prepared.refused);
        return CwSendOutcome::Refused;
    }
    // An accepted text clears the old refusal even if it turns out empty or the radio is not
    // ready.
    keyer.refusal.clear();
    if (prepared.text.empty()) return CwSendOutcome::Empty;
    if (!cw_keyer_ready(console)) return CwSendOutcome::NotReady;
    console.send(cmd::SendCwText{prepared.text});
    const ConsoleDuration length =
        std::chrono::milliseconds(cw_text_milliseconds(prepared.text, cw_keyer_wpm(console)));
    // The radio sends a text given while it sends another right after it.
    if (keyer.sending) {
        // The start is kept and the lengths add up: 3000 ms added to 4000 ms gives 7000 ms, so
        // 3500 ms after the first start the progress is 0.5.
        keyer.sending->text += " " + prepared.text;
        keyer.sending->length += length;
    } else {
        keyer.sending = CwSending{prepared.text, console.now(), length};
    }
    return CwSendOutcome::Sent;
}

CwSendOutcome send_typed_line(CwKeyerState& keyer, ConsoleActions& console) {
    const CwSendOutcome outcome = send_cw_text(keyer, console, keyer.typed);
    if (outcome == CwSendOutcome::Sent) keyer.typed.clear();
    return outcome;
}

CwSendOutcome send_cw_macro(CwKeyerState& keyer, ConsoleActions& console, std::size_t index) {
    if (index >= cw_macro_count) return CwSendOutcome::Empty;
    const CwExpansion expanded = expand_cw_macro(
        keyer.settings.macros[index].text,
        {keyer.settings.station_call, keyer.correspondent, keyer.report, keyer.settings.serial});
    const CwSendOutcome outcome = send_cw_text(keyer, console, expanded.text);
    // The serial moves only after a real send, so a refused or unready attempt uses up no number.
    // Two {NR} in one macro still move it by one.
    if (outcome == CwSendOutcome::Sent && expanded.used_serial) {
        ++keyer.settings.serial;
        console.save_all_settings();
    }
    return outcome;
}

void stop_cw(CwKeyerState& keyer, ConsoleActions& console) {
    // The estimate is dropped even off line, where no stop command can go out.
    keyer.sending.reset();
    if (transceiver_on_line(console.link_state())) console.send(cmd::StopCw{});
}

void reset_cw_serial(CwKeyerState& keyer, ConsoleActions& console) {
    keyer.settings.serial = 1;
    console.save_all_settings();
}

void switch_to_cw(ConsoleActions& console) {
    RadioStatus& r = console.radio_status();
    r.mode = OperatingMode::Cw;
    r.active_vfo().mode = OperatingMode::Cw;
    console.mark_operator_action();
    if (!transceiver_on_line(console.link_state())) return;
    console.send(cmd::SetMode{r.filter, OperatingMode::Cw});
    console.send(cmd::SetDataMode{false});
}

void step_cw_keyer(CwKeyerState& keyer, const ConsoleActions& console) {
    if (!keyer.sending) return;
    // Without this, a later text would be joined to a finished sending and timed from its old
    // start.
    if (!transceiver_on_line(console.link_state()) ||
        console.now() >= keyer.sending->started + keyer.sending->length)
        keyer.sending.reset();
}

std::optional<float> cw_sending_progress(const CwKeyerState& keyer, ConsoleInstant now) {
    if (!keyer.sending) return std::nullopt;
    const auto length = keyer.sending->length.count();
    // A length of zero counts as finished, which also avoids dividing by zero.
    if (length <= 0) return 1.0f;
    const auto done = (now - keyer.sending->started).count();
    return std::clamp(static_cast<float>(done) / static_cast<float>(length), 0.0f, 1.0f);
}

int cw_keyer_wpm(const ConsoleActions& console) {
    return cw_wpm_from_level(console.radio_status().controls[Control::KeyerSpeed]);
}

namespace {
// Shared path for speed and break-in: the choice is kept and saved even off line, and goes to the
// radio only when on line.
void choose(ConsoleActions& console, Control control, std::uint8_t value) {
    console.radio_status().controls[control] = value;
    console.mark_operator_action();
    if (transceiver_on_line(console.link_state())) console.send(cmd::SetControl{control, value});
    console.save_settings_soon();
}
} // namespace

void set_cw_keyer_wpm(ConsoleActions& console, int wpm) {
    choose(console, Control::KeyerSpeed, cw_level_from_wpm(wpm));
}

std::uint8_t cw_break_in(const ConsoleActions& console) {
    return console.radio_status().controls[Control::BreakIn];
}

void set_cw_break_in(ConsoleActions& console, std::uint8_t setting) {
    // A value the control's row does not accept changes nothing and is not reported.
    if (!control_accepts(control_row(Control::BreakIn), setting)) return;
    choose(console, Control::BreakIn, setting);
}

std::optional<std::string> correspondent_from(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(' ', at);
        if (start == std::string_view::npos) break;
        // For the last word find returns npos, and min turns that into the end of the text.
        const std::size_t end = std::min(text.find(' ', start), text.size());
        std::string word;
        bool letter = false, digit = false, only_call_characters = true;
        for (char c : text.substr(start, end - start)) {
            const char u = upper(c);
            letter = letter || is_letter(u);
            digit = digit || is_digit(u);
            only_call_characters =
                only_call_characters && (is_letter(u) || is_digit(u) || u == '/');
            word.push_back(u);
        }
        // In "cq 73 q0abc/p", CQ has no digit and 73 no letter, so Q0ABC/P is returned, its 7
        // characters lying within 3 to 12.
        if (letter && digit && only_call_characters && word.size() >= 3 && word.size() <= 12)
            return word;
        at = end;
    }
    return std::nullopt;
}

} // namespace kovarel
