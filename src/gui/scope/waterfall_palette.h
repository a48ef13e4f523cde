#pragma once
// The waterfall's colour palettes and the spectrum line's colours, as data and small functions.
#include <array>
#include <cstdint>
#include <string_view>

#include "gui/app/theme_palette.h"
#include "gui/scope/waterfall_settings.h"

namespace kovarel {

// Names shown in the palette list; any index past the last shows the last ("Niveaux de Gris").
inline constexpr std::array<std::string_view, 7> palette_names{
    "Arc-en-ciel (SDR)", "Viridis (Scientifique)", "Bleu-Cyan (Glace)", "Magma (Feu)",
    "Inferno (Premium)", "Plasma (Vibrant)",       "Niveaux de Gris"};

inline std::string_view palette_name(std::uint8_t palette) {
    return palette_names[palette < palette_names.size() ? palette : palette_names.size() - 1];
}

// Where an amplitude falls on the palette: (v - threshold) x contrast / 160, clamped to 0..1.
double palette_position(std::uint8_t amplitude, float threshold, float contrast);

// The palette's colour at position t (0..1). A t on a segment boundary takes the upper
// segment; every channel is clamped to 0..255 and truncated.
Rgb palette_colour(std::uint8_t palette, double t);

// An opaque colour packed as the texture stores it: bytes R, G, B, A in memory order.
using PackedRgba = std::uint32_t;
PackedRgba pack_rgba(Rgb colour);

// The 256 colours of the current palette, threshold and contrast, one per amplitude: a new
// line costs one lookup per point.
using AmplitudeColours = std::array<PackedRgba, 256>;
AmplitudeColours amplitude_colours(const WaterfallSettings& settings);

// The spectrum line's colour for the integer mean m of two neighbouring amplitudes: green
// through yellow to red as the signal grows.
Rgb spectrum_colour(int mean_amplitude);

} // namespace kovarel
