#include "database/eibi_search.h"

#include "support/decimal_numbers.h"
#include "support/unicode_text.h"

namespace kovarel {

namespace {
constexpr std::uint64_t kSearchHalfWidthHz = 100'000;
constexpr std::uint64_t kTypedFrequencyHalfWidthHz = 10'000;
constexpr std::uint64_t kNearbyHalfWidthHz = 2'000;
} // namespace

EibiSearch eibi_search_for(std::string_view text, std::uint64_t dial_hz) {
    if (trim_white_space(text).empty()) return window_around(dial_hz, kSearchHalfWidthHz);
    if (const auto kilohertz = parse_decimal_float(text))
        return window_around(hertz_from_kilohertz(*kilohertz), kTypedFrequencyHalfWidthHz);
    return text;
}

FrequencyWindow nearby_eibi_window(std::uint64_t dial_hz) {
    return window_around(dial_hz, kNearbyHalfWidthHz);
}

} // namespace kovarel
