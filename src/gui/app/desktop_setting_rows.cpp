#include "gui/app/desktop_setting_rows.h"

#include "gui/app/window_catalogue.h"

namespace kovarel {

namespace {

using D = DesktopState;

std::string geometry_key(const WindowEntry& entry, std::string_view field) {
    return std::string(entry.settings_prefix) + "_window_" + std::string(field);
}

// A missing visibility key leaves the window as the first run shows it.
SettingRow<D> shown_row(const WindowEntry& entry) {
    const WindowId id = entry.id;
    return flag_row<D>(
        std::string(entry.shown_key), [id](auto& d) -> auto& { return d.window(id).shown; });
}

} // namespace

SettingRows<DesktopState> theme_rows() {
    return {choice_row<D>("selected_theme", &D::theme, std::nullopt, Theme::Dark,
                          theme_from_settings_name, theme_settings_name)};
}

SettingRows<DesktopState> shown_apart_rows() {
    SettingRows<D> rows;
    for (const WindowEntry& entry : window_catalogue())
        if (!entry.shown_key.empty() && entry.shown_key_written_apart)
            rows.push_back(shown_row(entry));
    return rows;
}

SettingRows<DesktopState> window_rows() {
    // A key that is missing or no number leaves the first-run geometry; one out of range is
    // brought back into it.
    constexpr SettingRange<float> size_range{0.0f, screen_coordinate_limit};
    constexpr SettingRange<float> position_range{-screen_coordinate_limit, screen_coordinate_limit};
    SettingRows<D> rows;
    for (const WindowEntry& entry : window_catalogue())
        if (!entry.shown_key.empty() && !entry.shown_key_written_apart)
            rows.push_back(shown_row(entry));
    for (const WindowEntry& entry : window_catalogue()) {
        if (!entry.remembers_geometry) continue;
        const WindowId id = entry.id;
        rows.push_back(clamped_row<D>(
            geometry_key(entry, "width"), [id](auto& d) -> auto& { return d.window(id).size.x; },
            size_range));
        rows.push_back(clamped_row<D>(
            geometry_key(entry, "height"), [id](auto& d) -> auto& { return d.window(id).size.y; },
            size_range));
    }
    for (const WindowEntry& entry : window_catalogue()) {
        if (!entry.remembers_geometry) continue;
        const WindowId id = entry.id;
        rows.push_back(clamped_row<D>(
            geometry_key(entry, "x"), [id](auto& d) -> auto& { return d.window(id).position.x; },
            position_range));
        rows.push_back(clamped_row<D>(
            geometry_key(entry, "y"), [id](auto& d) -> auto& { return d.window(id).position.y; },
            position_range));
    }
    return rows;
}

} // namespace kovarel
