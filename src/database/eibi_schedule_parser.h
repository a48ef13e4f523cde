#pragma once
// Lines of the EiBi CSV schedule: "kHz;Time(UTC);Days;ITU;Station;Lng;Target;...".
#include <cstdint>
#include <optional>
#include <string_view>

namespace kovarel {

// One broadcast as stored; the texts point into the parsed line.
struct EibiScheduleLine {
    std::uint64_t frequency; // hertz, from kilohertz by truncation
    std::string_view time;
    std::string_view station;
    std::string_view language;
    std::string_view target;
};

// The header ("kHz..."), blank lines, lines of fewer than 7 fields and lines whose first field
// is not a number give nothing. Fields are trimmed; there is no quoting. `line` is UTF-8
// without its line end.
std::optional<EibiScheduleLine> parse_eibi_line(std::string_view line);

// Calls `visit` with every line of `text` cut at LF, a CR before the LF removed; a last line
// without LF is visited too.
template <typename Visit> void for_each_schedule_line(std::string_view text, Visit visit) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        visit(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

} // namespace kovarel
