#pragma once
// The gains window's sliders: one per row of the level table, in the window's order, and the
// arithmetic from a pointer position to a level.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "comm/radio_levels.h"
#include "gui/app/theme_palette.h"

namespace kovarel {

class ConsoleApp;

struct LevelSlider {
    Level level;
    const char* label;
    Rgb accent; // the header's percentage and the filled part of the track
};

inline constexpr Rgb slider_blue{13, 71, 161};
inline constexpr Rgb slider_dark_red{183, 28, 28};

// Top to bottom; every level of the table once.
inline constexpr std::array<LevelSlider, level_count> level_sliders{{
    {Level::AfGain, "Volume / AF Gain", slider_blue},
    {Level::RfGain, "Gain Réception RF", slider_blue},
    {Level::Squelch, "Squelch", slider_blue},
    {Level::NoiseBlankerLevel, "Niveau Noise Blanker (NB)", slider_blue},
    {Level::NoiseReductionLevel, "Niveau Noise Reduction (NR)", slider_blue},
    {Level::MicGain, "Gain Microphone", slider_blue},
    {Level::CompLevel, "Niveau Compresseur", slider_blue},
    {Level::MonitorLevel, "Niveau Moniteur", slider_blue},
    {Level::RfPower, "Puissance Émission RF", slider_dark_red},
    {Level::UsbRxLevel, "Volume Carte Son USB (RX)", slider_blue},
    {Level::UsbTxLevel, "Modulation Carte Son USB (TX)", slider_dark_red},
}};

constexpr bool every_level_has_one_slider() {
    for (const LevelRow& row : level_table) {
        int found = 0;
        for (const LevelSlider& slider : level_sliders)
            if (slider.level == row.level) ++found;
        if (found != 1) return false;
    }
    return true;
}
static_assert(every_level_has_one_slider(), "one slider per level of the table");

// "47 %": value / 255 x 100, rounded.
std::string level_percent(std::uint8_t value);

// The value under the pointer: (x - left) / width clamped to 0..1, x 255, rounded. None for a
// track with no width (a collapsed window) or a position that is not a number.
std::optional<std::uint8_t> level_at(float pointer_x, float track_left, float track_width);

// Where the value's edge falls on the track: left + value / 255 x width (left for no width).
float level_position(std::uint8_t value, float track_left, float track_width);

// A slider moved to `value`: when it differs, the level changes, an operator action is marked
// and, while the link is up, the level's command is sent. True when it changed.
bool change_level(ConsoleApp& app, Level level, std::uint8_t value);

} // namespace kovarel
