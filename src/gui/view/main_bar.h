#pragma once
// The main window: the top bar (menu button, version, link lamp and text, buttons) and the
// desktop label under it.
namespace kovarel {

class ConsoleApp;

inline constexpr const char* menu_button_label = "📂 Menu Principal";
inline constexpr const char* recentre_button_label = "Recentrer 🚨";
inline constexpr const char* desktop_label = "Kovarel - Bureau Virtuel Flottant";

// Frame step 9: the top panel.
void show_main_bar(ConsoleApp& app);
// Frame step 11: the rest of the main window with its centred label.
void show_desktop_label();

} // namespace kovarel
