// The mini wiki: info.txt shown read-only, and its reload.
#include <algorithm>

#include <imgui.h>
#include <imgui_stdlib.h>

#include "gui/shell/console_shell.h"
#include "gui/shell/shell_windows.h"
#include "gui/widgets/apply_theme.h"
#include "gui/widgets/text_style.h"

namespace kovarel {

void show_wiki_content(ConsoleShell& app) {
    const float row = ImGui::GetFrameHeightWithSpacing() + 10.0f;
    const float height = std::clamp(ImGui::GetContentRegionAvail().y - row, 40.0f, 350.0f);
    {
        FontScope mono(app, FontFace::Mono, 13.0f);
        ImGui::InputTextMultiline("##wiki_text", &app.wiki_text, ImVec2(-1.0f, height),
                                  ImGuiInputTextFlags_ReadOnly);
    }
    ImGui::Dummy(ImVec2(0.0f, 10.0f));
    if (ImGui::Button("Recharger info.txt")) app.reload_wiki_text();
    ImGui::SameLine();
    FontScope note(app, FontFace::Regular, 11.0f);
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(rgb_colour(current_palette().text.dim_text),
                       "(Modifiez le fichier \"info.txt\" de l'application pour éditer ce texte)");
}

} // namespace kovarel
