#include "database/eibi_schedule_parser.h"

#include <array>

#include "support/decimal_numbers.h"
#include "support/unicode_text.h"

namespace kovarel {

namespace {
constexpr std::size_t used_field_count = 7;
} // namespace

std::optional<EibiScheduleLine> parse_eibi_line(std::string_view line) {
    if (line.starts_with("kHz")) return std::nullopt;
    if (trim_white_space(line).empty()) return std::nullopt;

    // Only the first seven fields matter; the rest of the line is never split.
    std::array<std::string_view, used_field_count> fields;
    std::size_t count = 0;
    std::string_view rest = line;
    while (count < used_field_count) {
        const std::size_t end = rest.find(';');
        fields[count++] = trim_white_space(rest.substr(0, end));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    if (count < used_field_count) return std::nullopt;

    const auto kilohertz = parse_decimal_float(fields[0]);
    if (!kilohertz) return std::nullopt;
    return EibiScheduleLine{hertz_from_kilohertz(*kilohertz), fields[1], fields[4], fields[5],
                            fields[6]};
}

} // namespace kovarel
