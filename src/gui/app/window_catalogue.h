#pragma once
// The floating windows of the desktop, as one table: identity, title, minimum size, focus rule,
// log name, remembered geometry and its defaults, the visibility setting, the menu's check box,
// the orders in which the frame draws and raises them, and the few rules only some windows
// follow. What differs between windows is this table, read by one generic window frame; adding
// a window is adding a row (and its drawing function on the view's side).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/gui/viewport_host.h"

namespace kovarel {

// The windows in the catalogue's order: the eleven that remember their geometry come first, in
// the order their settings are written.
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
    Gains,
    StationLog,
};
inline constexpr std::size_t window_count = 13;

constexpr std::size_t window_index(WindowId id) {
    return static_cast<std::size_t>(id);
}

// Where a window's check box sits in the main menu.
enum class MenuGroup : std::uint8_t {
    None,    // not in the menu (the menu itself)
    Tools,   // "⚙ Outils & Gestion"
    Desktop, // "💻 Bureau Flottant"
};

// The reports that stream while connected, by kind; a window names those it shows.
enum StreamedReports : std::uint8_t {
    streams_none = 0,
    streams_meters = 1 << 0,      // meter readings
    streams_scope_lines = 1 << 1, // spectrum sweeps
};

struct WindowEntry {
    WindowId id;
    std::string_view name;        // "vfo_window": the native window's identity
    std::string_view title;       // title bar text
    bool title_ends_with_version; // the program's version follows the title
    // Smallest inner size; for a window that does not remember its geometry, none.
    std::optional<Vec2f> min_size;
    bool tracks_focus;         // records its name as the focused window
    std::string_view log_name; // used in the resize line

    // Remembers its size and place between runs ("vfo" -> vfo_window_width ...); a window
    // that does not always opens at its default size, placed by the system.
    bool remembers_geometry;
    std::string_view settings_prefix;
    Vec2f default_size;
    Vec2f default_position;

    std::string_view shown_key; // the setting that remembers it is shown; empty: starts hidden
    bool shown_at_first_run;
    bool shown_by_recentre; // "Recentrer 🚨" shows it
    // Its visibility key is written among its feature's settings rather than with the others.
    bool shown_key_written_apart;

    // Its geometry is remembered at any size, and minimising it is not told apart.
    bool geometry_any_size;
    // Its geometry is followed only from this many frames after it was shown (0: at once),
    // counted in `DesktopState::menu_frames`; hiding it starts the count again.
    std::uint32_t settle_frames;

    // Each order's ranks are checked unique at compile time.
    std::uint8_t draw_rank;                 // the frame draws the windows by rising rank
    std::optional<std::uint8_t> raise_rank; // a click on the main bar raises by rising rank

    std::string_view menu_label; // the menu's check box
    MenuGroup menu_group;
    std::uint8_t menu_rank; // order of the check boxes within its menu group

    // The streamed reports it shows: a frame brought by reports alone builds the windows that
    // show what those reports changed and keeps the others' pictures.
    std::uint8_t streams = streams_none;
};

const WindowEntry& window_entry(WindowId id);
const std::array<WindowEntry, window_count>& window_catalogue();

// Orders derived from the table's ranks.
std::span<const WindowId> window_draw_order();
std::span<const WindowId> window_raise_order();
std::span<const WindowId> window_menu_order(MenuGroup group);

} // namespace kovarel
