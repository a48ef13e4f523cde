#pragma once
// The spectrum's frequency arithmetic: pointer positions to frequencies, the quantum, the wheel
// steps and the span list's texts.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "radio/radio_model.h"

namespace kovarel {

struct SpanChoice {
    std::uint32_t span_hz;
    std::string_view label;
};

inline constexpr std::array<SpanChoice, 8> span_choices{{
    {5'000, "±2.5 kHz"},
    {10'000, "±5.0 kHz"},
    {20'000, "±10 kHz"},
    {50'000, "±25 kHz"},
    {100'000, "±50 kHz"},
    {200'000, "±100 kHz"},
    {500'000, "±250 kHz"},
    {1'000'000, "±500 kHz"},
}};

// The span list's closed text: "±{} kHz" with span / 2000 as an exact decimal ("±2.5 kHz").
std::string span_closed_text(std::uint32_t span_hz);

// Frequencies under the pointer are whole multiples of 100 Hz up to a 50 kHz span, else 1 kHz;
// the wheel over the window tunes by the same amount.
std::int64_t frequency_quantum(std::uint32_t span_hz);

// Decimals of megahertz in the cursor texts: 4 for the 100 Hz quantum, 3 for 1 kHz.
int cursor_decimals(std::uint32_t span_hz);

// The pointer's place across a plot of `width` points starting at `left`, 0..1. A plot with no
// width (a window collapsed to nothing) gives the centre.
float pointer_fraction(float pointer_x, float left, float width);

// The frequency at fraction f of the span centred on `centre_hz`, rounded to the quantum and
// kept inside the model's range (near the bottom of the range the edge of the span lies below
// zero hertz).
std::uint64_t cursor_frequency(std::uint64_t centre_hz, std::uint32_t span_hz, float fraction,
                               const RadioModel& model);

// The cursor text: the frequency in megahertz with the quantum's decimals, "{} MHz".
std::string cursor_text(std::uint64_t frequency_hz, std::uint32_t span_hz);

} // namespace kovarel
