#include "database/eibi_search.h"

#include "support/decimal_numbers.h"
#include "support/unicode_text.h"

namespace kovarel {

namespace {
constexpr std::uint64_t search_half_width_hz = 100'000;
constexpr std::uint64_t typed_frequency_half_width_hz = 10'000;
constexpr std::uint64_t nearby_half_width_hz = 2'000;
} // namespace

EibiSearch eibi_search_for(std::string_view text, std::uint64_t dial_hz) {
    if (trim_white_space(text).empty()) return window_around(dial_hz, search_half_width_hz);
    if (const auto kilohertz = parse_decimal_float(text))
        return window_around(hertz_from_kilohertz(*kilohertz), typed_frequency_half_width_hz);
    return text;
}

FrequencyWindow nearby_eibi_window(std::uint64_t dial_hz) {
    return window_around(dial_hz, nearby_half_width_hz);
}

} // namespace kovarel
