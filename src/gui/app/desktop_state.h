#pragma once
// The floating desktop's state: theme, per-window flags and remembered geometry, focus names.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "gui/app/theme.h"
#include "gui/app/window_catalogue.h"

namespace kovarel {

// Remembered positions stay within ±32 000 points and sizes within 0 to 32 000: the window
// systems turn them into 16-bit or 32-bit whole coordinates.
inline constexpr float screen_coordinate_limit = 32000.0f;

struct FloatingWindowState {
    bool shown = false;
    bool placed = false; // created at the remembered geometry; while false the next frame places it
    Vec2f size;          // remembered inner size, points
    Vec2f position;      // remembered outer top-left, points

    friend bool operator==(const FloatingWindowState&, const FloatingWindowState&) = default;
};

struct DesktopState {
    Theme theme = Theme::Dark;
    std::array<FloatingWindowState, window_count> windows{};

    std::optional<std::string> focused_name;          // this frame's
    std::optional<std::string> previous_focused_name; // the previous frame's
    std::uint32_t menu_frames = 0;                    // frames the menu was drawn since shown

    FloatingWindowState& window(WindowId id) { return windows[static_cast<std::size_t>(id)]; }
    const FloatingWindowState& window(WindowId id) const {
        return windows[static_cast<std::size_t>(id)];
    }

    friend bool operator==(const DesktopState&, const DesktopState&) = default;
};

// The first-run desktop: the first-run layout (first_run_layout.h); the catalogue's first-run
// set shown.
DesktopState default_desktop();

} // namespace kovarel
