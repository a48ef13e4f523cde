#pragma once
// Number reading for typed searches, CSV fields, EiBi lines and the settings table: one
// grammar for decimal numbers and one for decimal integers, used by every reader.
#include <cstdint>
#include <optional>
#include <string_view>

namespace kovarel {

// The decimal-number grammar: an optional sign, digits with at most one point (at least one
// digit in all), then an optional "e" or "E" with an optional sign and at least one digit.
// Nothing else is accepted, white space included: "7.1", "-.5", "1E3" read; "1,5", "0x10",
// " 7" and "inf" do not.
bool is_decimal_number(std::string_view text);

// Reads the whole text as a decimal floating-point number: the grammar above, or an optional
// sign and "inf", "infinity" or "nan" in any case. Magnitudes beyond the range give infinity,
// those below it give 0.
std::optional<double> parse_decimal_float(std::string_view text);

// Kilohertz to hertz by truncation: negative values and NaN give 0, values beyond the
// unsigned 64-bit range give its largest value.
std::uint64_t hertz_from_kilohertz(double kilohertz);

// Decimal integer fields of the CSV files: an optional "+" (or "-" for the signed reader),
// then digits only. Empty text, a lone sign, other characters or overflow do not read.
std::optional<std::uint64_t> parse_unsigned_decimal(std::string_view text);
std::optional<std::uint8_t> parse_u8_decimal(std::string_view text);
std::optional<std::int32_t> parse_i32_decimal(std::string_view text);

} // namespace kovarel
