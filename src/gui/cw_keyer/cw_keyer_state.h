#pragma once
// The CW keyer's record: the ten macros and the station's call (saved), the text line, the
// correspondent, the report and serial number the macros put in, and the text the radio is
// sending.
#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "gui/app/console_clock.h"

namespace kovarel {

inline constexpr std::size_t cw_macro_count = 10; // F1..F10

struct CwMacro {
    std::string label;
    std::string text; // may hold {MYCALL}, {CALL}, {RST}, {NR}

    friend bool operator==(const CwMacro&, const CwMacro&) = default;
};

struct CwKeyerSettings {
    std::array<CwMacro, cw_macro_count> macros;
    std::string station_call; // "Indicatif de la station"
    std::uint32_t serial = 1; // the next {NR}

    friend bool operator==(const CwKeyerSettings&, const CwKeyerSettings&) = default;
};

// The macros of a first run.
CwKeyerSettings default_cw_keyer_settings();

// A text handed to the radio's keyer, and when its end is expected at the speed it went at.
struct CwSending {
    std::string text;
    ConsoleInstant started;
    ConsoleDuration length;
};

struct CwKeyerState {
    CwKeyerSettings settings = default_cw_keyer_settings();
    std::string typed;          // the text line
    std::string correspondent;  // {CALL}
    std::string report = "599"; // {RST}
    // Why the last text was not sent (refused characters), empty when it was.
    std::string refusal;
    std::optional<CwSending> sending;
    bool editing_macros = false; // the macros' fields are shown
};

} // namespace kovarel
