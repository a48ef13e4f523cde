// The main menu: which windows are shown, the theme, the guides.
#include <string>

#include <imgui.h>

#include "gui/app/theme.h"
#include "gui/app/tutorial.h"
#include "gui/shell/console_shell.h"
#include "gui/shell/shell_windows.h"
#include "gui/widgets/apply_theme.h"
#include "gui/widgets/text_style.h"

namespace kovarel {

namespace {

// An item of no width that only moves the cursor down; the style's item spacing is added to
// `points`.
void space(float points) {
    ImGui::Dummy(ImVec2(0.0f, points));
}

// Opens every group of the menu but the first, which has no line above it and so calls
// `strong_heading` directly.
void section(const ConsoleShell& app, const char* heading) {
    space(8.0f);
    ImGui::Separator();
    space(6.0f);
    strong_heading(app, heading, current_palette().text.heading);
    space(4.0f);
}

// One check box per window of the group, in the catalogue's menu order.
void window_check_boxes(ConsoleShell& app, MenuGroup group) {
    // The check box works on the window's own `shown` flag through its address, so a click shows
    // or hides the window with nothing to copy back.
    for (WindowId id : window_menu_order(group)) {
        const std::string label(window_entry(id).menu_label);
        ImGui::Checkbox(label.c_str(), &app.desktop.window(id).shown);
    }
}
} // namespace

void show_menu_content(ConsoleShell& app) {
    ImGui::BeginChild("##menu_scroll", ImVec2(0, 0), false);
    DesktopState& d = app.desktop;

    strong_heading(app, "⚙ Outils & Gestion", current_palette().text.heading);
    space(4.0f);
    window_check_boxes(app, MenuGroup::Tools);

    section(app, "💻 Bureau Flottant");
    window_check_boxes(app, MenuGroup::Desktop);

    section(app, "🎨 Style & Thème d'IHM");
    for (Theme theme : all_themes) {
        const std::string label(theme_menu_label(theme));
        // The assignment takes place inside the loop, so buttons drawn after the clicked one
        // already compare with the new theme; the clicked one gets its mark at the next frame.
        if (ImGui::RadioButton(label.c_str(), d.theme == theme)) d.theme = theme;
    }

    section(app, "📖 Guides d'Utilisation");
    if (ImGui::Button("📖 Tutoriel Général")) app.open_tutorial(general_tutorial_file);
    if (ImGui::Button("🛠 Tutoriel Compilation")) app.open_tutorial(build_tutorial_file);
    if (ImGui::Button("🔌 Connexion com0com")) app.open_tutorial(com0com_tutorial_file);
    space(10.0f);
    // Must be reached whatever `BeginChild` returned, so no early return may be added above.
    ImGui::EndChild();
}

} // namespace kovarel
