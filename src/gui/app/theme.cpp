#include "gui/app/theme.h"

namespace kovarel {

namespace {
struct ThemeNames {
    Theme theme;
    std::string_view settings_name;
    std::string_view menu_label;
};

constexpr std::array<ThemeNames, 4> theme_names{{
    {Theme::Dark, "Dark", "Sombre (Charbon)"},
    {Theme::MediumDark, "MediumDark", "Moyen Foncé (Ardoise)"},
    {Theme::Colorful, "Colorful", "Coloré (Sarcelle & Or)"},
    {Theme::Light, "Light", "Clair (Blanc lumineux)"},
}};

constexpr bool rows_in_enum_order() {
    for (std::size_t i = 0; i < theme_names.size(); ++i)
        if (static_cast<std::size_t>(theme_names[i].theme) != i ||
            all_themes[i] != theme_names[i].theme)
            return false;
    return true;
}
static_assert(rows_in_enum_order(), "the names are indexed by Theme, in the menu's order");
} // namespace

std::string_view theme_settings_name(Theme theme) {
    return theme_names[static_cast<std::size_t>(theme)].settings_name;
}

std::optional<Theme> theme_from_settings_name(std::string_view name) {
    for (const auto& entry : theme_names)
        if (entry.settings_name == name) return entry.theme;
    return std::nullopt;
}

std::string_view theme_menu_label(Theme theme) {
    return theme_names[static_cast<std::size_t>(theme)].menu_label;
}

} // namespace kovarel
