/*
 * Edits the CAT server's switch and port directly in the link settings, then shows the address a
 * client must use. Nothing here starts or stops the server.
 */
#include "gui/shell/network_cat_rows.h"

#include <algorithm>
#include <string>

#include <imgui.h>

#include "gui/shell/console_shell.h"
#include "gui/widgets/apply_theme.h"
#include "gui/widgets/text_style.h"

namespace kovarel {

void network_cat_rows(ConsoleShell& app) {
    strong_heading(app, "Serveur CAT Réseau (WSJT-X / fldigi / Log)",
                   theme_palette(app.desktop.theme).section_heading);
    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    ImGui::Checkbox("Activer (127.0.0.1 uniquement)", &app.link.network_cat_enabled);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Port TCP :");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(110.0f);
    int port = app.link.network_cat_port;
    // Clamped while still an `int`: 70000 becomes 65535 and 0 becomes 1, whereas casting 65536
    // first would give port 0. The hint below is built afterwards and shows the new port at once.
    if (ImGui::InputInt("##network_cat_port", &port, 1, 100))
        app.link.network_cat_port = static_cast<std::uint16_t>(std::clamp(port, 1, 65535));
    const std::string hint = "WSJT-X : Radio « Hamlib NET rigctl », Network Server 127.0.0.1:" +
                             std::to_string(app.link.network_cat_port);
    hint_text(app, hint.c_str(), current_palette().text.dim_text);
}

} // namespace kovarel
