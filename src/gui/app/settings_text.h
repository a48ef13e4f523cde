#pragma once
// The text forms of the settings table: how each kind of value is written and read back.
// Readers give nothing for text that does not read; the caller puts the key's default.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kovarel {

// "1" is true; every other text ("true" included) is false.
bool read_setting_bool(std::string_view text);
std::string write_setting_bool(bool value);

// An optional "+" then decimal digits only, within the type's range (the CSV fields' reader).
std::optional<std::uint8_t> read_setting_u8(std::string_view text);
std::optional<std::uint32_t> read_setting_u32(std::string_view text);
std::optional<std::uint64_t> read_setting_u64(std::string_view text);

// A number of the shared decimal grammar (`is_decimal_number`: optional sign, fraction and
// exponent; "inf" and "nan" do not read) within the f32 range.
std::optional<float> read_setting_f32(std::string_view text);
// The shortest decimal text without exponent that reads back to the same value: 280, 25.5.
std::string write_setting_f32(float value);

} // namespace kovarel
