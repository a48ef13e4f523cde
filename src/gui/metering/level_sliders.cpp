#include "gui/metering/level_sliders.h"

#include <algorithm>
#include <cmath>

#include "gui/app/console_actions.h"

namespace kovarel {

std::string level_percent(std::uint8_t value) {
    return std::to_string(std::lround(value / 255.0 * 100.0)) + " %";
}

std::optional<std::uint8_t> level_at(float pointer_x, float track_left, float track_width) {
    if (!(track_width > 0.0f) || !std::isfinite(pointer_x) || !std::isfinite(track_left))
        return std::nullopt;
    const float fraction = std::clamp((pointer_x - track_left) / track_width, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(std::lround(fraction * 255.0f));
}

float level_position(std::uint8_t value, float track_left, float track_width) {
    if (!(track_width > 0.0f)) return track_left;
    return track_left + value / 255.0f * track_width;
}

bool change_level(ConsoleActions& console, Control control, std::uint8_t value) {
    if (console.radio_status().controls[control] == value) return false;
    console.radio_status().controls[control] = value;
    console.mark_operator_action();
    if (console.link_state().link_up) console.send(cmd::SetControl{control, value});
    return true;
}

} // namespace kovarel
