#include "gui/metering/meter_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kovarel {

namespace {
constexpr float bar_inset = 1.5f; // space at each end and between segments

long rounded_share(double raw, double numerator, double full_scale, long at_most) {
    return std::min(std::lround(raw * numerator / full_scale), at_most);
}
} // namespace

std::vector<MeterScale> shown_meters(bool transmitting) {
    std::vector<MeterScale> shown;
    for (const MeterScale& scale : meter_scales)
        if ((scale.meter == Meter::S) != transmitting) shown.push_back(scale);
    return shown;
}

std::string meter_reading(Meter meter, std::uint8_t raw) {
    switch (meter) {
    case Meter::S:
        if (raw < 13) return "S0";
        if (raw < 120) return "S" + std::to_string(raw / 13);
        return "S9 +" + std::to_string((raw - 120) / 2) + "dB";
    case Meter::PowerOutput:
        return std::to_string(rounded_share(raw, 100, 213, 100)) + "W";
    case Meter::Swr: {
        if (raw == 0) return "1.0";
        if (raw > 120) return ">3.0";
        char text[8];
        std::snprintf(text, sizeof text, "%.1f", 1.0 + 2.0 * raw / 120.0);
        return text;
    }
    case Meter::Alc:
        return std::to_string(rounded_share(raw, 100, 120, 100)) + "%";
    case Meter::Compression:
        return std::to_string(rounded_share(raw, 25.5, 210, 25)) + "dB";
    case Meter::SquelchOpen:
        break;
    }
    return std::to_string(raw);
}

Rgb meter_accent(const MeterScale& scale, std::uint8_t raw) {
    if (scale.meter != Meter::S) return scale.accent;
    const double t = std::min(raw / 241.0, 1.0);
    double red = 0, green = 0, blue = 0;
    if (t < 0.5) {
        const double u = 2 * t;
        red = 255 * u;
        green = 230 - 15 * u;
        blue = 118 * (1 - u);
    } else {
        const double u = 2 * (t - 0.5);
        red = 255;
        green = 215 * (1 - u);
        blue = 40 * u;
    }
    const auto channel = [](double v) {
        return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
    };
    return {channel(red), channel(green), channel(blue)};
}

std::size_t lit_segments(std::uint8_t raw, std::uint8_t full_scale) {
    if (full_scale == 0) return meter_segment_count;
    const double fraction = std::min(static_cast<double>(raw) / full_scale, 1.0);
    return static_cast<std::size_t>(std::lround(fraction * meter_segment_count));
}

SegmentSpan segment_span(std::size_t index, float left, float bar_width) {
    const float gaps = bar_inset * (meter_segment_count + 1);
    float width = (bar_width - gaps) / meter_segment_count;
    if (!(width > 0.0f)) width = 0.0f; // also catches a width that is not a number
    const float start = left + bar_inset + static_cast<float>(index) * (width + bar_inset);
    return {start, start + width};
}

Rgb segment_colour(std::size_t index, bool lit) {
    if (index < 14) return lit ? Rgb{0, 230, 118} : Rgb{10, 45, 25};
    if (index < 20) return lit ? Rgb{255, 215, 0} : Rgb{55, 45, 10};
    return lit ? Rgb{255, 40, 40} : Rgb{55, 15, 15};
}

} // namespace kovarel
