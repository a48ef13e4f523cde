// The main menu: which windows are shown, the theme, the guides.
#include <imgui.h>

#include "gui/app/console_app.h"
#include "gui/app/tutorial.h"
#include "gui/view/shell_windows.h"
#include "gui/view/text_style.h"

namespace kovarel {

namespace {
constexpr Rgb heading_colour{100, 200, 255};

void space(float points) {
    ImGui::Dummy(ImVec2(0.0f, points));
}

void section(const ConsoleApp& app, const char* heading) {
    space(8.0f);
    ImGui::Separator();
    space(6.0f);
    strong_heading(app, heading, heading_colour);
    space(4.0f);
}

struct ThemeChoice {
    Theme theme;
    const char* label;
};
constexpr ThemeChoice theme_choices[] = {
    {Theme::Dark, "Sombre (Charbon)"},
    {Theme::MediumDark, "Moyen Foncé (Ardoise)"},
    {Theme::Colorful, "Coloré (Sarcelle & Or)"},
    {Theme::Light, "Clair (Blanc lumineux)"},
};
} // namespace

void show_menu_content(ConsoleApp& app) {
    ImGui::BeginChild("##menu_scroll", ImVec2(0, 0), false);
    DesktopState& d = app.desktop;

    strong_heading(app, "⚙ Outils & Gestion", heading_colour);
    space(4.0f);
    ImGui::Checkbox("⚙ Configuration COM", &d.window(WindowId::Config).shown);
    ImGui::Checkbox("📕 Gérer les Mémoires SQL", &d.window(WindowId::MemManager).shown);
    ImGui::Checkbox("🎚 Réglages Gains", &d.gains_shown);
    ImGui::Checkbox("📥 Import/Export CSV", &d.window(WindowId::Csv).shown);
    ImGui::Checkbox("ℹ Mini-Wiki / Info", &d.window(WindowId::Wiki).shown);

    section(app, "💻 Bureau Flottant");
    ImGui::Checkbox("🎛 Double VFO & Modes", &d.window(WindowId::Vfo).shown);
    ImGui::Checkbox("📊 Réception & Métrologie", &d.window(WindowId::Mid).shown);
    ImGui::Checkbox("📋 Mémoires & Base EiBi", &d.window(WindowId::Right).shown);
    ImGui::Checkbox("📈 Spectre & Waterfall", &d.window(WindowId::Scope).shown);
    ImGui::Checkbox("🎙 Lanceur d'Appel", &app.keyer_open);
    ImGui::Checkbox("⏰ Horloge UTC / CET", &d.window(WindowId::Clock).shown);

    section(app, "🎨 Style & Thème d'IHM");
    for (const ThemeChoice& choice : theme_choices)
        if (ImGui::RadioButton(choice.label, d.theme == choice.theme)) d.theme = choice.theme;

    section(app, "📖 Guides d'Utilisation");
    if (ImGui::Button("📖 Tutoriel Général")) app.open_tutorial(general_tutorial_file);
    if (ImGui::Button("🛠 Tutoriel Compilation")) app.open_tutorial(build_tutorial_file);
    if (ImGui::Button("🔌 Connexion com0com")) app.open_tutorial(com0com_tutorial_file);
    space(10.0f);
    ImGui::EndChild();
}

} // namespace kovarel
