#include "gui/app/first_run_layout.h"

#include <algorithm>
#include <array>

#include "gui/app/desktop_state.h"

namespace kovarel {

namespace {

using Layout = std::array<WindowGeometry, window_count>;

Layout lay_out() {
    Layout layout{};
    for (const WindowEntry& entry : window_catalogue())
        layout[static_cast<std::size_t>(entry.id)] = {entry.default_position, entry.default_size};

    // The row starts where the VFO always opened, so an operator's habit holds.
    const Vec2f origin = window_entry(WindowId::Vfo).default_position;
    float x = origin.x;
    float tallest = 0.0f;
    for (const WindowEntry& entry : window_catalogue()) {
        if (!entry.shown_at_first_run || !entry.remembers_geometry) continue;
        const Vec2f size = effective_default_size(entry);
        layout[static_cast<std::size_t>(entry.id)] = {{x, origin.y}, size};
        x += size.x + first_run_gap;
        tallest = std::max(tallest, size.y);
    }
    const WindowEntry& scope = window_entry(WindowId::Scope);
    layout[static_cast<std::size_t>(WindowId::Scope)] = {
        {origin.x, origin.y + tallest + title_bar_allowance + first_run_gap},
        effective_default_size(scope)};
    return layout;
}

} // namespace

Vec2f effective_default_size(const WindowEntry& entry) {
    if (!entry.min_size) return entry.default_size;
    return {std::max(entry.default_size.x, entry.min_size->x),
            std::max(entry.default_size.y, entry.min_size->y)};
}

WindowGeometry first_run_geometry(WindowId id) {
    static const Layout layout = lay_out();
    return layout[static_cast<std::size_t>(id)];
}

DesktopState default_desktop() {
    DesktopState desktop;
    for (const WindowEntry& entry : window_catalogue()) {
        FloatingWindowState& window = desktop.window(entry.id);
        const WindowGeometry geometry = first_run_geometry(entry.id);
        window.size = geometry.size;
        window.position = geometry.position;
        window.shown = entry.shown_at_first_run;
    }
    return desktop;
}

} // namespace kovarel
