#pragma once
// The bar meters' arithmetic: each meter's full scale, reading text and accent colour, the
// 24 segments with their zones, and which meters show while receiving or transmitting.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gui/app/theme_palette.h"
#include "radio/radio_meters.h"

namespace kovarel {

inline constexpr std::size_t meter_segment_count = 24;

struct MeterScale {
    Meter meter;
    const char* title;
    std::uint8_t full_scale; // the raw reading that fills the bar
    Rgb accent;              // the bar's outline (the S meter's follows its reading)
};

// The five meters the reception window shows.
inline constexpr std::array<MeterScale, 5> meter_scales{{
    {Meter::S, "Indicateur Signal (S-Meter / RX)", 241, {0, 230, 118}},
    {Meter::PowerOutput, "Puissance Émission (PO)", 213, {255, 110, 64}},
    {Meter::Swr, "Rapport d'Ondes Stationnaires (SWR)", 120, {245, 0, 87}},
    {Meter::Alc, "Contrôle ALC", 120, {41, 182, 246}},
    {Meter::Compression, "Taux de Compression (COMP)", 210, {255, 235, 59}},
}};

// Receiving: the S meter alone; transmitting: PO, SWR, ALC and COMP.
std::vector<MeterScale> shown_meters(bool transmitting);

// "S7", "S9 +12dB", "55W", "2.0", "40%", "12dB".
std::string meter_reading(Meter meter, std::uint8_t raw);

// The meter's hue on its bar: fixed per meter, a green-gold-red gradient for the S meter.
Rgb meter_accent(const MeterScale& scale, std::uint8_t raw);

// Segments lit: raw / full scale (at most 1) x 24, rounded to the nearest whole number.
std::size_t lit_segments(std::uint8_t raw, std::uint8_t full_scale);

// Segment i's horizontal span in a bar from `left`, `bar_width` wide. A bar too narrow for
// its gaps (a collapsed window) has segments of width 0, never negative ones.
struct SegmentSpan {
    float left = 0.0f;
    float right = 0.0f;
};
SegmentSpan segment_span(std::size_t index, float left, float bar_width);

// Green for 0 to 13, yellow for 14 to 19, red for 20 to 23; dark when unlit.
Rgb segment_colour(std::size_t index, bool lit);

} // namespace kovarel
