#include "gui/tuning/frequency_digits.h"

#include <array>
#include <cmath>

namespace kovarel {

namespace {
constexpr std::size_t least_digits = 8;
constexpr std::size_t largest_place = 19; // 10^19 is the largest power of ten in 64 bits

struct NamedStep {
    std::uint64_t hz;
    const char* name;
};
constexpr std::array<NamedStep, 7> named_steps{{
    {1, "1 Hz"},
    {10, "10 Hz"},
    {100, "100 Hz"},
    {1'000, "1 kHz"},
    {10'000, "10 kHz"},
    {100'000, "100 kHz"},
    {1'000'000, "1 MHz"},
}};

std::optional<std::size_t> named_step_index(std::uint64_t step_hz) {
    for (std::size_t i = 0; i < named_steps.size(); ++i)
        if (named_steps[i].hz == step_hz) return i;
    return std::nullopt;
}
} // namespace

std::string frequency_digits(std::uint64_t hz) {
    std::string digits = std::to_string(hz);
    if (digits.size() < least_digits) digits.insert(0, least_digits - digits.size(), '0');
    return digits;
}

bool dot_before_digit(std::size_t index, std::size_t count) {
    return index > 0 && index < count && (count - index) % 3 == 0;
}

std::string grouped_frequency(std::uint64_t hz) {
    const std::string digits = frequency_digits(hz);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (dot_before_digit(i, digits.size())) grouped += '.';
        grouped += digits[i];
    }
    return grouped;
}

std::optional<std::size_t> cursor_digit(std::uint64_t step_hz, std::size_t count) {
    if (step_hz == 0) return std::nullopt;
    const double place = std::round(std::log10(static_cast<double>(step_hz)));
    if (place >= static_cast<double>(count)) return std::nullopt;
    return count - 1 - static_cast<std::size_t>(place);
}

std::uint64_t step_for_digit(std::size_t index, std::size_t count) {
    std::size_t place = index < count ? count - 1 - index : 0;
    if (place > largest_place) place = largest_place;
    std::uint64_t step = 1;
    for (std::size_t i = 0; i < place; ++i)
        step *= 10;
    return step;
}

std::string step_name(std::uint64_t step_hz) {
    if (const std::optional<std::size_t> i = named_step_index(step_hz)) return named_steps[*i].name;
    return "Custom";
}

std::uint64_t larger_named_step(std::uint64_t step_hz) {
    const std::optional<std::size_t> i = named_step_index(step_hz);
    if (!i || *i + 1 == named_steps.size()) return step_hz;
    return named_steps[*i + 1].hz;
}

std::uint64_t smaller_named_step(std::uint64_t step_hz) {
    const std::optional<std::size_t> i = named_step_index(step_hz);
    if (!i || *i == 0) return step_hz;
    return named_steps[*i - 1].hz;
}

} // namespace kovarel
