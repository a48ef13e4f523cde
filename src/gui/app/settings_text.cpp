#include "gui/app/settings_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "support/decimal_numbers.h"

namespace kovarel {

namespace {
std::optional<std::uint64_t> read_unsigned(std::string_view text, std::uint64_t max) {
    const auto value = parse_unsigned_decimal(text);
    if (!value || *value > max) return std::nullopt;
    return value;
}
} // namespace

bool read_setting_bool(std::string_view text) {
    return text == "1";
}

std::string write_setting_bool(bool value) {
    return value ? "1" : "0";
}

std::optional<std::uint8_t> read_setting_u8(std::string_view text) {
    auto value = read_unsigned(text, std::numeric_limits<std::uint8_t>::max());
    if (!value) return std::nullopt;
    return static_cast<std::uint8_t>(*value);
}

std::optional<std::uint32_t> read_setting_u32(std::string_view text) {
    auto value = read_unsigned(text, std::numeric_limits<std::uint32_t>::max());
    if (!value) return std::nullopt;
    return static_cast<std::uint32_t>(*value);
}

std::optional<std::uint64_t> read_setting_u64(std::string_view text) {
    return read_unsigned(text, std::numeric_limits<std::uint64_t>::max());
}

std::optional<float> read_setting_f32(std::string_view text) {
    if (!is_decimal_number(text)) return std::nullopt;
    if (text.front() == '+') text.remove_prefix(1);
    float value = 0.0f;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (end != text.data() + text.size()) return std::nullopt;
    // Magnitudes beyond the f32 range do not read (from_chars leaves the value untouched).
    if (error != std::errc{}) return std::nullopt;
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

std::string write_setting_f32(float value) {
    std::array<char, 64> buffer{};
    auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed);
    if (error != std::errc{}) return "0";
    return std::string(buffer.data(), end);
}

} // namespace kovarel
