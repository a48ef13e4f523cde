#pragma once
// The texts the station windows build from their rows: frequencies in megahertz, the memory
// manager's tag, and the web search address of a probable station.
#include <cstdint>
#include <string>
#include <string_view>

#include "database/station_records.h"

namespace kovarel {

// The search page a probable station's "ℹ" opens; the query goes after "/search?q=".
inline constexpr std::string_view web_search_server = "https://www.google.com";

// Megahertz with three decimals, zero-padded to at least `width` characters:
// 7 100 000 Hz gives "07.100" at width 6 and "007.100" at width 7.
std::string megahertz_text(std::uint64_t hz, int width);
// Megahertz with six decimals, as the form shows a frequency: 7 074 000 Hz gives "7.074000".
std::string form_megahertz_text(std::uint64_t hz);
// Kilohertz as clusters write them, one decimal or as many (up to three) as the frequency
// needs: 14 025 000 Hz gives "14025.0", 144 300 250 Hz "144300.25".
std::string kilohertz_text(std::uint64_t hz);
// The memory manager's row tag: "[USB / FIL1 / AMP0]", "[USB-D / FIL2 / AMP1]" with data.
std::string memory_tag_text(const MemoryRecord& memory);
// The heading of the first tab: "BANDES ★" while the dial is in a shown band, else "BANDES ".
std::string bands_tab_label(bool dial_in_band);
// "STATIONS PROBABLES (UTC 07:05)".
std::string probable_stations_title(int hour, int minute);

// Byte by byte over UTF-8: letters, digits and "-._~" pass, a space becomes "+", every other
// byte "%" and two upper-case hexadecimal digits.
std::string encode_search_query(std::string_view text);
// The address searching "{name} {kHz} kHz", kilohertz rounded down.
std::string web_search_address(std::string_view name, std::uint64_t hz);

} // namespace kovarel
