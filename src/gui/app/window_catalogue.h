#pragma once
// The floating windows of the desktop: identity, title, minimum size, focus rule, log name and
// remembered-geometry defaults. What differs between windows is this table, read by one
// generic window frame.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/gui/viewport_host.h"

namespace kovarel {

// The eleven windows that remember their geometry, in the settings' order. The gains and
// levels window is apart: it only has a shown flag.
enum class WindowId : std::uint8_t {
    Vfo,
    Mid,
    Right,
    Scope,
    Keyer,
    Clock,
    Menu,
    MemManager,
    Config,
    Wiki,
    Csv,
};
inline constexpr std::size_t geometry_window_count = 11;

struct WindowSpec {
    WindowId id;
    std::string_view name;            // "vfo_window": the native window's identity
    std::string_view title;           // title bar text (the wiki's is followed by the version)
    Vec2f min_size;                   // smallest inner size
    bool tracks_focus;                // records its name as the focused window
    std::string_view log_name;        // used in the resize line
    std::string_view settings_prefix; // "vfo" -> vfo_window_width ...
    Vec2f default_size;
    Vec2f default_position;
};

const WindowSpec& window_spec(WindowId id);
const std::array<WindowSpec, geometry_window_count>& window_catalogue();

// The gains and levels window: a title and a fixed inner size, nothing remembered.
inline constexpr std::string_view gains_window_name = "gains_window";
inline constexpr std::string_view gains_window_title = "🎚 Réglages Gains & Niveaux";
inline constexpr Vec2f gains_window_size{320.0f, 540.0f};

// Floating windows in the order the frame draws them.
enum class DrawnWindow : std::uint8_t {
    Wiki,
    Config,
    MemManager,
    Csv,
    Gains,
    Keyer,
    Menu,
    Vfo,
    Mid,
    Right,
    Scope,
    Clock,
};
inline constexpr std::array<DrawnWindow, 12> window_draw_order{
    DrawnWindow::Wiki,  DrawnWindow::Config, DrawnWindow::MemManager, DrawnWindow::Csv,
    DrawnWindow::Gains, DrawnWindow::Keyer,  DrawnWindow::Menu,       DrawnWindow::Vfo,
    DrawnWindow::Mid,   DrawnWindow::Right,  DrawnWindow::Scope,      DrawnWindow::Clock};

// The order in which a click on the main bar raises the shown windows.
inline constexpr std::array<WindowId, geometry_window_count> window_raise_order{
    WindowId::Vfo,    WindowId::Mid,  WindowId::Right, WindowId::Scope,
    WindowId::Clock,  WindowId::Menu, WindowId::Keyer, WindowId::MemManager,
    WindowId::Config, WindowId::Wiki, WindowId::Csv};

} // namespace kovarel
