#pragma once
// The frequency display's arithmetic: the digit string and its dots, the step cursor, the step a
// clicked digit stands for, and the tuning steps known by name.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kovarel {

// The digits of a frequency in hertz, zero-padded to at least eight ("07074000"); any
// frequency fits (up to the twenty digits of the largest one).
std::string frequency_digits(std::uint64_t hz);

// True when a dot stands before digit `index` (0 = leftmost) of a `count`-digit string: the
// digits group by three from the right, so eight digits read 07.074.000, nine 144.300.000
// and ten 1.296.500.000.
bool dot_before_digit(std::size_t index, std::size_t count);

// The grouped digits: "07.074.000" for 7 074 000 Hz.
std::string grouped_frequency(std::uint64_t hz);

// The digit the step cursor marks, counted from the left of a `count`-digit string: the one
// whose place (0 = last digit) is log10(step) rounded to the nearest whole number. None when
// that place lies left of the first digit, or for a zero step.
std::optional<std::size_t> cursor_digit(std::uint64_t step_hz, std::size_t count);

// The step a click on digit `index` (0 = leftmost) of a `count`-digit string sets: 10 to the
// power of the digit's place. The place is at most 19, the largest power of ten in 64 bits.
std::uint64_t step_for_digit(std::size_t index, std::size_t count);

// "1 Hz", "10 Hz", ..., "1 MHz", or "Custom" for any other step.
std::string step_name(std::uint64_t step_hz);

// The next larger named step (1 -> 10 -> ... -> 1 MHz, which stays); a step with no name is
// left as it is.
std::uint64_t larger_named_step(std::uint64_t step_hz);
// The next smaller named step (1 Hz stays); a step with no name is left as it is.
std::uint64_t smaller_named_step(std::uint64_t step_hz);

} // namespace kovarel
