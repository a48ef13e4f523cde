#pragma once
// The four visual themes, stored in the settings by name and offered in the menu by label.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kovarel {

enum class Theme : std::uint8_t { Dark, MediumDark, Colorful, Light };

// In the menu's order.
inline constexpr std::array<Theme, 4> all_themes{Theme::Dark, Theme::MediumDark, Theme::Colorful,
                                                 Theme::Light};

// "Dark", "MediumDark", "Colorful", "Light": the text stored in `selected_theme`.
std::string_view theme_settings_name(Theme theme);
// Exact match of a stored name.
std::optional<Theme> theme_from_settings_name(std::string_view name);
// The menu's label, e.g. "Sombre (Charbon)".
std::string_view theme_menu_label(Theme theme);

} // namespace kovarel
