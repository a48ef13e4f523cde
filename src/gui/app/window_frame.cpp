#include "gui/app/window_frame.h"

#include <cmath>
#include <cstdio>

#include "gui/app/console_app.h"
#include "gui/app/theme_palette.h"
#include "platform/version.h"

namespace kovarel {

namespace {
constexpr float smallest_remembered = 100.0f;
constexpr float resize_tolerance = 2.0f;

bool large_enough(Vec2f v) {
    return v.x >= smallest_remembered && v.y >= smallest_remembered;
}
} // namespace

std::string resize_line(std::string_view log_name, Vec2f size) {
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, " -> L: %.1f, H: %.1f", static_cast<double>(size.x),
                  static_cast<double>(size.y));
    return "Resize " + std::string(log_name) + numbers;
}

void save_window_geometry(FloatingWindowState& window, const ViewportState& state, bool any_size) {
    // The outer rectangle's size is not reported apart; the inner one bounds it from below.
    if (any_size || large_enough(state.inner_size)) window.position = state.outer_position;
    if (any_size || large_enough(state.inner_size)) window.size = state.inner_size;
}

bool remember_resize(FloatingWindowState& window, std::string_view log_name,
                     const ViewportState& state, bool any_size, std::ostream* log) {
    const Vec2f size = state.inner_size;
    if (!any_size && !large_enough(size)) return false;
    const bool changed = std::fabs(size.x - window.size.x) > resize_tolerance ||
                         std::fabs(size.y - window.size.y) > resize_tolerance;
    if (!changed) return false;
    window.size = size;
    if (log) {
        *log << resize_line(log_name, size) << '\n';
        log->flush();
        log->clear(); // a closed output is ignored
    }
    return true;
}

ViewportRequest window_request(const ConsoleApp& app, WindowId id) {
    const WindowEntry& entry = window_entry(id);
    const FloatingWindowState& window = app.desktop.window(id);
    ViewportRequest request;
    request.id = std::string(entry.name);
    request.title = std::string(entry.title);
    if (entry.title_ends_with_version) request.title += version_text();
    request.min_inner_size = entry.min_size;
    const Rgb panel = theme_palette(app.desktop.theme).panel_background;
    request.background = OpaqueColour{panel.r, panel.g, panel.b};
    if (!entry.remembers_geometry) {
        request.inner_size = entry.default_size; // always opens at its own size
    } else if (!window.placed) {
        request.outer_position = window.position;
        request.inner_size = window.size;
    }
    return request;
}

void follow_floating_window(ConsoleApp& app, WindowId id, const ViewportState& state) {
    const WindowEntry& entry = window_entry(id);
    FloatingWindowState& window = app.desktop.window(id);
    // A window that reads keys (the CW keyer's F1..F10) needs its focus whatever its geometry.
    if (state.focused && entry.tracks_focus) app.desktop.focused_name = std::string(entry.name);
    app.window_focus[window_index(id)] = state.focused;
    if (!entry.remembers_geometry) {
        if (state.close_requested) window.shown = false;
        return;
    }
    const bool any_size = entry.geometry_any_size;
    const bool minimized = any_size ? false : state.minimized;
    bool geometry_followed = true;
    if (entry.settle_frames > 0) {
        ++app.desktop.menu_frames;
        geometry_followed = app.desktop.menu_frames >= entry.settle_frames;
    }

    window.placed = true;
    if (geometry_followed && app.closing && !minimized)
        save_window_geometry(window, state, any_size);
    if (geometry_followed && !minimized)
        remember_resize(window, entry.log_name, state, any_size, app.services().resize_log);

    if (state.close_requested) {
        if (geometry_followed && !minimized) save_window_geometry(window, state, any_size);
        window.shown = false;
        window.placed = false;
        if (entry.settle_frames > 0) app.desktop.menu_frames = 0;
    }
}

void toggle_menu_window(DesktopState& desktop) {
    FloatingWindowState& menu = desktop.window(WindowId::Menu);
    menu.shown = !menu.shown;
    if (!menu.shown) menu.placed = false;
}

} // namespace kovarel
