/*
 * Reads numbers from text along two paths. Floating-point text is held to the hand-written grammar
 * first and converted by std::from_chars afterwards, so the grammar alone decides what counts as a
 * number. Integer text goes through one unsigned 64-bit reader, and the 8-bit and signed 32-bit
 * readers narrow its result with a range check. Failure is an empty optional, and no state is kept
 * between calls.
 */
#include "support/decimal_numbers.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace kovarel {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The sizes are compared first because this form of std::equal reads as many characters from b as
// a holds. The casts matter as well: std::tolower is undefined for a negative char.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The exponent of a text that passed the grammar starts with "-". Decides whether a number
// beyond the double range is too large (infinity) or too small (0).
bool has_negative_exponent(std::string_view number) {
    const std::size_t e = number.find_first_of("eE");
    return e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
}

} // namespace

bool is_decimal_number(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t mantissa_digits = 0;
    while (i < text.size() && is_digit(text[i]))
        ++i, ++mantissa_digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_digit(text[i]))
            ++i, ++mantissa_digits;
    }
    // Digits on both sides of the point share one count, so "5." and ".5" pass while "." and "-"
    // fail here.
    if (mantissa_digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        const std::size_t exponent_start = i;
        while (i < text.size() && is_digit(text[i]))
            ++i;
        if (i == exponent_start) return false;
    }
    return i == text.size();
}

std::optional<double> parse_decimal_float(std::string_view text) {
    bool negative = false;
    std::string_view body = text;
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
        // std::from_chars takes no leading "+", so the sign is cut off here and multiplied back in
        // at the end.
        negative = body[0] == '-';
        body.remove_prefix(1);
    }
    const double sign = negative ? -1.0 : 1.0;
    if (equals_ignoring_case(body, "inf") || equals_ignoring_case(body, "infinity"))
        return sign * std::numeric_limits<double>::infinity();
    if (equals_ignoring_case(body, "nan")) return std::numeric_limits<double>::quiet_NaN();

    // Checks the whole text, not body: for "+-5" body is "-5", which std::from_chars would read.
    if (!is_decimal_number(text)) return std::nullopt;
    double value = 0.0;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    // std::from_chars leaves value untouched when out of range, so the result is chosen here:
    // "1e400" gives infinity, "1e-400" gives 0.
    if (ec == std::errc::result_out_of_range) {
        value = has_negative_exponent(body) ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (ec != std::errc() || end != body.data() + body.size()) {
        return std::nullopt;
    }
    return sign * value;
}

std::uint64_t hertz_from_kilohertz(double kilohertz) {
    const double hertz = kilohertz * 1000.0;
    if (!(hertz > 0.0)) return 0; // negative, zero or NaN
    // 2^64 is exactly representable; everything at or above it saturates.
    if (hertz >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
    // Converting a double outside the target's range is undefined, so both tests above must come
    // first. 0.0125 kHz is 12.5 Hz and gives 12.
    return static_cast<std::uint64_t>(hertz);
}

std::optional<std::uint64_t> parse_unsigned_decimal(std::string_view text) {
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    // std::all_of is true for an empty range, hence the separate test for empty text.
    if (text.empty() || !std::all_of(text.begin(), text.end(), is_digit)) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::uint8_t> parse_u8_decimal(std::string_view text) {
    const auto value = parse_unsigned_decimal(text);
    // Refuses 256 instead of letting the cast wrap it to 0.
    if (!value || *value > 255) return std::nullopt;
    return static_cast<std::uint8_t>(*value);
}

std::optional<std::int32_t> parse_i32_decimal(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    const auto magnitude = parse_unsigned_decimal(text);
    // The unsigned reader accepts a "+" of its own, so "-+5" would read as -5 without the second
    // test.
    if (!magnitude || (!text.empty() && text[0] == '+')) return std::nullopt;
    // The negative side reaches one further: "-2147483648" reads, "2147483648" does not. The
    // negation below is done in 64 bits because that magnitude does not fit in 32.
    const std::uint64_t limit = negative ? 2147483648ull : 2147483647ull;
    if (*magnitude > limit) return std::nullopt;
    return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(*magnitude)
                                              : static_cast<std::int64_t>(*magnitude));
}

} // namespace kovarel
