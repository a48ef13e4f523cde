#include "gui/scope/waterfall_palette.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace kovarel {

namespace {

struct Channels {
    double r;
    double g;
    double b;
};

using Stops6 = std::array<Channels, 6>;
using Stops5 = std::array<Channels, 5>;

constexpr Stops5 viridis{
    {{68, 1, 84}, {59, 82, 139}, {33, 145, 140}, {94, 201, 98}, {253, 231, 37}}};
constexpr Stops6 magma{
    {{0, 0, 4}, {28, 16, 68}, {87, 22, 116}, {148, 41, 112}, {221, 85, 70}, {252, 253, 191}}};
constexpr Stops6 inferno{
    {{0, 0, 4}, {31, 11, 72}, {87, 16, 110}, {143, 37, 98}, {221, 80, 41}, {252, 255, 164}}};
constexpr Stops6 plasma{
    {{13, 8, 135}, {84, 2, 163}, {141, 12, 163}, {190, 52, 133}, {240, 114, 82}, {240, 249, 33}}};

std::uint8_t channel(double value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0));
}

Rgb to_rgb(Channels c) {
    return {channel(c.r), channel(c.g), channel(c.b)};
}

// Equal segments between the stops; a t on a boundary (k / segments) opens segment k. The
// position is scaled first, so the boundaries and the stops themselves come out exact.
template <std::size_t N> Channels between_stops(const std::array<Channels, N>& stops, double t) {
    constexpr std::size_t segments = N - 1;
    const double scaled = t * segments;
    const std::size_t k = std::min(static_cast<std::size_t>(std::max(scaled, 0.0)), segments - 1);
    const double u = scaled - static_cast<double>(k);
    const Channels& a = stops[k];
    const Channels& b = stops[k + 1];
    return {a.r + u * (b.r - a.r), a.g + u * (b.g - a.g), a.b + u * (b.b - a.b)};
}

Channels rainbow(double t) {
    if (t < 0.2) return {0, 0, 320 * t};
    if (t < 0.5) {
        const double h = (t - 0.2) * 3.33;
        return {0, 200 * h, 64 + 100 * h};
    }
    if (t < 0.8) {
        const double h = (t - 0.5) * 3.33;
        return {255 * h, 200 + 55 * h, 164 - 164 * h};
    }
    return {255, 255 - 1275 * (t - 0.8), 0};
}

} // namespace

double palette_position(std::uint8_t amplitude, float threshold, float contrast) {
    const double t = (static_cast<double>(amplitude) - threshold) * contrast / 160.0;
    return std::clamp(t, 0.0, 1.0);
}

Rgb palette_colour(std::uint8_t palette, double t) {
    switch (palette) {
    case 0:
        return to_rgb(rainbow(t));
    case 1:
        return to_rgb(between_stops(viridis, t));
    case 2:
        return to_rgb({180 * t * t, 240 * t, 50 + 205 * t});
    case 3:
        return to_rgb(between_stops(magma, t));
    case 4:
        return to_rgb(between_stops(inferno, t));
    case 5:
        return to_rgb(between_stops(plasma, t));
    default:
        return to_rgb({255 * t, 255 * t, 255 * t});
    }
}

// The texture takes bytes R, G, B, A; on the little-endian machines this runs on, that is red in
// the lowest byte of the word.
static_assert(std::endian::native == std::endian::little);

PackedRgba pack_rgba(Rgb colour) {
    return static_cast<PackedRgba>(colour.r) | static_cast<PackedRgba>(colour.g) << 8 |
           static_cast<PackedRgba>(colour.b) << 16 | PackedRgba{0xFF} << 24;
}

AmplitudeColours amplitude_colours(const WaterfallSettings& settings) {
    AmplitudeColours colours{};
    for (std::size_t v = 0; v < colours.size(); ++v) {
        const double t = palette_position(static_cast<std::uint8_t>(v), settings.noise_threshold,
                                          settings.contrast);
        colours[v] = pack_rgba(palette_colour(settings.palette, t));
    }
    return colours;
}

Rgb spectrum_colour(int mean_amplitude) {
    const double s = mean_amplitude / 160.0;
    const double k = std::clamp((s - 0.15) / 0.5, 0.0, 1.0);
    if (k < 0.5) {
        const double u = 2 * k;
        return to_rgb({255 * u, 220 + 15 * u, 80 - 80 * u});
    }
    const double u = 2 * (k - 0.5);
    return to_rgb({255, 235 - 205 * u, 0});
}

} // namespace kovarel
