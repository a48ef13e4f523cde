#pragma once
// The main window: the top bar (menu button, version, link lamp and text, buttons) and the
// desktop label under it.
namespace kovarel {

class ConsoleShell;
class ViewportHost;

inline constexpr const char* menu_button_label = "📂 Menu Principal";
inline constexpr const char* recentre_button_label = "Recentrer 🚨";
inline constexpr const char* desktop_label = "Kovarel - Bureau Virtuel Flottant";
inline constexpr const char* power_on_label = "Allumer";
inline constexpr const char* power_off_label = "Éteindre";
inline constexpr const char* connect_label = " Connecter le Transceiver ";
inline constexpr const char* disconnect_label = " Déconnecter ";

// The top panel. The link text is shortened with "…" to the room before the buttons; hovering
// a shortened text shows it whole as a tooltip, hovering the lamp (or a text shown whole) shows
// the console's message (the last connection error, the reconnection in progress).
void show_main_bar(ConsoleShell& app, ViewportHost& host);
// The rest of the main window, with its centred label when the label fits there whole.
void show_desktop_label();

} // namespace kovarel
