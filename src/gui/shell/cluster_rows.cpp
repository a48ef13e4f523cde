#include "gui/shell/cluster_rows.h"

#include <algorithm>

#include <imgui.h>
#include <imgui_stdlib.h>

#include "gui/shell/console_shell.h"
#include "gui/station/station_widgets.h"
#include "gui/widgets/apply_theme.h"
#include "gui/widgets/text_style.h"

namespace kovarel {

namespace {
void row_label(const char* text) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(text);
    ImGui::SameLine();
}

// A field's edit is taken when the operator leaves it, not at each key: the client does not
// start again for every letter of a host name.
void take_when_left(ConsoleShell& app) {
    if (!ImGui::IsItemDeactivatedAfterEdit()) return;
    app.cluster.restart_asked = true;
    app.save_all_settings();
}
} // namespace

void cluster_rows(ConsoleShell& app) {
    DxClusterLink& cluster = app.cluster;
    ClusterSettings& settings = cluster.choice.settings;
    strong_heading(app, "Cluster DX", theme_palette(app.desktop.theme).section_heading);
    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    if (ImGui::Checkbox("Activer##cluster_enabled", &cluster.choice.enabled))
        app.save_all_settings();
    row_label("Serveur :");
    ImGui::SetNextItemWidth(180.0f);
    ImGui::InputText("##cluster_host", &settings.host);
    take_when_left(app);
    ImGui::SameLine();
    ImGui::TextUnformatted("Port :");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(70.0f);
    int port = settings.port;
    if (ImGui::InputInt("##cluster_port", &port, 0, 0))
        settings.port = static_cast<std::uint16_t>(std::clamp(port, 1, 65535));
    take_when_left(app);
    row_label("Indicatif :");
    ImGui::SetNextItemWidth(120.0f);
    ImGui::InputText("##cluster_callsign", &settings.callsign, ImGuiInputTextFlags_CharsUppercase);
    take_when_left(app);

    const TextRoles& roles = current_palette().text;
    const Rgb state_colour =
        cluster.state.phase == ClusterPhase::Connected ? roles.notice : roles.dim_text;
    labelled_text(cluster.state.text.c_str(), state_colour);
    if (!cluster.state.error.empty()) labelled_text(cluster.state.error.c_str(), roles.error);
}

} // namespace kovarel
