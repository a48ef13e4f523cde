#pragma once
// The CW keyer's rules, free of drawing: a macro's substitutions, what goes to the radio's
// keyer and when it may, the serial number, the sending's progress, and the keyer's speed and
// break-in as the radio's controls.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gui/cw_keyer/cw_keyer_state.h"

namespace kovarel {

class ConsoleActions;

// What the substitutions put in: {MYCALL}, {CALL}, {RST} and {NR} (three digits).
struct CwSubstitutions {
    std::string_view station_call;
    std::string_view correspondent;
    std::string_view report;
    std::uint32_t serial;
};
struct CwExpansion {
    std::string text;
    bool used_serial = false; // {NR} was in it
};
CwExpansion expand_cw_macro(std::string_view macro, const CwSubstitutions& with);
// "001"; past 999 the number is written whole.
std::string cw_serial_text(std::uint32_t serial);

// The window's words for a text the keyer cannot take.
inline constexpr const char* cw_needs_cw_mode_text = "Le manipulateur demande le mode CW";
std::string cw_refused_text(std::string_view refused);

// Whether the radio keys texts now: on line, in CW.
bool cw_keyer_ready(const ConsoleActions& console);

enum class CwSendOutcome { Sent, Empty, Refused, NotReady };
// Sends a text to the radio's keyer when it is ready and the text holds only what the keyer
// sends; otherwise nothing goes and `refusal` says why a character was refused.
CwSendOutcome send_cw_text(CwKeyerState& keyer, ConsoleActions& console, std::string_view text);
// The text line: Enter sends it, and a sent line is cleared.
CwSendOutcome send_typed_line(CwKeyerState& keyer, ConsoleActions& console);
// Macro `index` (0 for F1) expanded and sent; a sent macro that used {NR} moves it on and
// saves it.
CwSendOutcome send_cw_macro(CwKeyerState& keyer, ConsoleActions& console, std::size_t index);
// Escape or "■ STOP": the radio's keyer drops what it holds.
void stop_cw(CwKeyerState& keyer, ConsoleActions& console);
void reset_cw_serial(CwKeyerState& keyer, ConsoleActions& console);
// The switch to CW that the window offers out of CW.
void switch_to_cw(ConsoleActions& console);
// Each frame: a sending whose expected end has passed, or that lost the link, is over.
void step_cw_keyer(CwKeyerState& keyer, const ConsoleActions& console);
// 0..1 of the sending's expected length at `now`; none when nothing is being sent.
std::optional<float> cw_sending_progress(const CwKeyerState& keyer, ConsoleInstant now);

// The keyer's speed in words a minute, from the radio's control, and set from the window.
int cw_keyer_wpm(const ConsoleActions& console);
void set_cw_keyer_wpm(ConsoleActions& console, int wpm);
// 0 off, 1 semi, 2 full.
std::uint8_t cw_break_in(const ConsoleActions& console);
void set_cw_break_in(ConsoleActions& console, std::uint8_t setting);

// The correspondent a spot's call or a memory's name gives: its first word that reads as a
// call sign (letters, digits and '/', with a letter and a digit), in upper case.
std::optional<std::string> correspondent_from(std::string_view text);

} // namespace kovarel
