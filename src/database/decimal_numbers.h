#pragma once
// Number reading for typed searches, CSV fields and EiBi lines.
#include <cstdint>
#include <optional>
#include <string_view>

namespace kovarel {

// Reads the whole text as a decimal floating-point number: optional sign, digits with an
// optional point and exponent, or "inf", "infinity", "nan" in any case. Nothing else is
// accepted, white space included.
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
