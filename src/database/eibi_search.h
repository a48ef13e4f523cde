#pragma once
// What a search of the EiBi schedule asks for: the rule that turns the typed text and the dial
// into a frequency window or a station-name fragment, shared by every store.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "radio/frequency_window.h"

namespace kovarel {

// A typed search gives at most this many entries, lowest frequency first.
inline constexpr std::size_t eibi_search_limit = 50;

// The stations in a frequency window, or those whose name contains a fragment (matched as
// SQLite's LIKE does: "%" and "_" are wildcards, ASCII letters match in any case).
using EibiSearch = std::variant<FrequencyWindow, std::string_view>;

// Blank text: within 100 kHz of the dial. Text that reads whole, as typed, as a decimal
// number: that many kilohertz, +-10 kHz (" 7.1" is a name). Anything else: a name fragment.
EibiSearch eibi_search_for(std::string_view text, std::uint64_t dial_hz);

// The stations probably on the air at the dial: within 2 kHz of it.
FrequencyWindow nearby_eibi_window(std::uint64_t dial_hz);

} // namespace kovarel
