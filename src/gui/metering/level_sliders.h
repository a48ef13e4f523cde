#pragma once
// The gains window's sliders: one per level row of the control table, in the window's order, and
// the arithmetic from a pointer position to a level.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "gui/app/theme_palette.h"
#include "radio/radio_controls.h"

namespace kovarel {

class ConsoleActions;

struct LevelSlider {
    Control control; // a Level row of control_table
    const char* label;
    Rgb accent; // the filled part of the track (the percentage is text, in a text role)
};

inline constexpr Rgb slider_blue{13, 71, 161};
inline constexpr Rgb slider_dark_red{183, 28, 28};

// Top to bottom; every level of the table once, but the keyer's speed.
inline constexpr auto level_sliders = std::to_array<LevelSlider>({
    {Control::AfGain, "Volume / AF Gain", slider_blue},
    {Control::RfGain, "Gain Réception RF", slider_blue},
    {Control::Squelch, "Squelch", slider_blue},
    {Control::NoiseBlankerLevel, "Niveau Noise Blanker (NB)", slider_blue},
    {Control::NoiseReductionLevel, "Niveau Noise Reduction (NR)", slider_blue},
    {Control::MicGain, "Gain Microphone", slider_blue},
    {Control::CompLevel, "Niveau Compresseur", slider_blue},
    {Control::MonitorLevel, "Niveau Moniteur", slider_blue},
    {Control::RfPower, "Puissance Émission RF", slider_dark_red},
    {Control::UsbRxLevel, "Volume Carte Son USB (RX)", slider_blue},
    {Control::UsbTxLevel, "Modulation Carte Son USB (TX)", slider_dark_red},
});

// The keyer's speed is a level too, but set in words per minute on the CW keyer's window.
constexpr bool slider_in_gains_window(const ControlRow& row) {
    return row.encoding.kind == ControlValue::Level && row.control != Control::KeyerSpeed;
}

constexpr bool every_level_has_one_slider() {
    std::size_t sliders = 0;
    for (const ControlRow& row : control_table) {
        int found = 0;
        for (const LevelSlider& slider : level_sliders)
            if (slider.control == row.control) ++found;
        if (found != (slider_in_gains_window(row) ? 1 : 0)) return false;
        sliders += slider_in_gains_window(row) ? 1 : 0;
    }
    return level_sliders.size() == sliders;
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
bool change_level(ConsoleActions& console, Control control, std::uint8_t value);

} // namespace kovarel
