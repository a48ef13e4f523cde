// The communication settings: model, port and speed of the transceiver, the bridge's port,
// the network CAT server, the DX cluster.
#include <string>

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include "gui/shell/cluster_rows.h"
#include "gui/shell/console_shell.h"
#include "gui/shell/network_audio_rows.h"
#include "gui/shell/network_cat_rows.h"
#include "gui/shell/network_link_rows.h"
#include "gui/shell/shell_windows.h"
#include "gui/shell/transmit_timeout_row.h"
#include "gui/widgets/apply_theme.h"
#include "gui/widgets/named_combo.h"
#include "gui/widgets/text_style.h"

namespace kovarel {

namespace {
constexpr float list_width = 150.0f;
constexpr const char* no_port_text = "Aucun port détecté.";
constexpr const char* no_bridge_text = "Désactivé";

void space(float points) {
    ImGui::Dummy(ImVec2(0.0f, points));
}

// Leaves the cursor on the same line, so the next widget drawn lands beside the label. The
// alignment lowers the text to the baseline of a framed widget, which would otherwise sit lower
// than its label.
void row_label(const char* text) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(text);
    ImGui::SameLine();
}

void model_row(ConsoleShell& app) {
    row_label("Modèle Radio :");
    ImGui::SetNextItemWidth(list_width);
    const std::string shown(app.link.model().display_name);
    // A combo is ended only when it was opened, hence the early return.
    if (!begin_named_combo("##radio_model_cb", shown.c_str())) return;
    for (const RadioModel& model : radio_models) {
        const std::string name(model.display_name);
        // The choice goes through the console's action, unlike the port and baud lists, which
        // write the link's field directly.
        if (ImGui::Selectable(name.c_str(), model.index == app.link.model_index))
            app.choose_model(model.index);
    }
    ImGui::EndCombo();
}

void port_row(ConsoleShell& app) {
    row_label("Port Série :");
    ImGui::SetNextItemWidth(list_width);
    if (begin_named_combo("##port_cb", app.link.port_name.c_str())) {
        // With no port detected the open list holds only this plain text, which cannot be
        // selected, so port_name keeps its value.
        if (app.connection.serial_ports.empty()) ImGui::TextUnformatted(no_port_text);
        for (const std::string& port : app.connection.serial_ports)
            if (ImGui::Selectable(port.c_str(), port == app.link.port_name))
                app.link.port_name = port;
        ImGui::EndCombo();
    }
    ImGui::SameLine();
    if (ImGui::Button("Rafraîchir")) app.refresh_serial_ports();
}

void baud_row(ConsoleShell& app) {
    row_label("Baud Rate :");
    // The rate in use is shown even when the list lacks it, as a settings import can set any
    // 32-bit value; then no entry is highlighted.
    const std::string shown = std::to_string(app.link.baud_rate);
    if (!begin_named_combo("##baud_cb", shown.c_str())) return;
    for (std::uint32_t baud : supported_baud_rates) {
        const std::string entry = std::to_string(baud);
        if (ImGui::Selectable(entry.c_str(), baud == app.link.baud_rate)) app.link.baud_rate = baud;
    }
    ImGui::EndCombo();
}

void bridge_rows(ConsoleShell& app) {
    strong_heading(app, "🔌 Pont CAT Virtuel (MMSSTV / Log)",
                   theme_palette(app.desktop.theme).section_heading);
    space(4.0f);
    row_label("Port COM Virtuel :");
    // A reference, so the list and the manual field below edit the same string. An empty string
    // stands for disabled: picking the first entry clears it, and emptying the field by hand has
    // the same effect. A typed COM15 shows in the closed list even when no detected port matches.
    std::string& bridge = app.link.bridge_port_name;
    const char* shown = bridge.empty() ? no_bridge_text : bridge.c_str();
    ImGui::SetNextItemWidth(-FLT_MIN);
    if (begin_named_combo("##proxy_port_cb", shown)) {
        if (ImGui::Selectable(no_bridge_text, bridge.empty())) bridge.clear();
        for (const std::string& port : app.connection.serial_ports)
            if (ImGui::Selectable(port.c_str(), port == bridge)) bridge = port;
        ImGui::EndCombo();
    }
    space(4.0f);
    row_label("Port Virtuel Manuel :");
    ImGui::SetNextItemWidth(-FLT_MIN); // the rest of the row, within the window
    ImGui::InputText("##proxy_port_manual", &bridge);
    hint_text(app, "Exemple : COM15 (reliez MMSSTV sur COM16 avec com0com)",
              current_palette().text.dim_text);
}

void locked_notice() {
    space(10.0f);
    ImGui::PushTextWrapPos(0.0f); // a narrow window shows it whole on two lines
    ImGui::TextColored(rgb_colour(current_palette().text.warning),
                       "Veuillez vous déconnecter pour modifier ces paramètres.");
    ImGui::PopTextWrapPos();
}

void link_form(ConsoleShell& app) {
    // The values take effect at the next connection: nothing may change under a live link.
    const bool locked = app.connection.link_up;
    // Pairs with EndDisabled below: a return between the two would leave ImGui's disabled stack
    // unbalanced.
    ImGui::BeginDisabled(locked);
    model_row(app);
    space(5.0f);
    link_kind_row(app);
    space(5.0f);
    if (app.link.over_network()) {
        network_link_rows(app, app.password_field);
    } else {
        port_row(app);
        space(5.0f);
        row_label("Port Manuel :");
        ImGui::SetNextItemWidth(-FLT_MIN);
        // Edits the same string as the port list, so a port that was not detected can still be
        // entered.
        ImGui::InputText("##port_manual", &app.link.port_name);
        space(10.0f);
        baud_row(app);
    }
    space(10.0f);
    ImGui::Separator();
    space(4.0f);
    bridge_rows(app);
    space(10.0f);
    ImGui::Separator();
    space(4.0f);
    network_cat_rows(app);
    space(10.0f);
    ImGui::Separator();
    space(4.0f);
    transmit_timeout_row(app);
    ImGui::EndDisabled();
    // Drawn after EndDisabled, so the notice is not dimmed with the rows it explains.
    if (locked) locked_notice();
    // The cluster has nothing to do with the radio's link: its rows stay open while connected.
    space(10.0f);
    ImGui::Separator();
    space(4.0f);
    cluster_rows(app);
}
} // namespace

// Over the network the audio has a tab of its own: the link's form already fills the window.
void show_config_content(ConsoleShell& app) {
    // On a serial link no tabs are drawn and config_page keeps its value, so an audio page chosen
    // earlier shows again once the link is set back to the network.
    if (!app.link.over_network()) {
        link_form(app);
        return;
    }
    const struct {
        const char* label;
        ConfigPage page;
    } tabs[] = {{"Liaison", ConfigPage::Link}, {"Audio réseau", ConfigPage::NetworkAudio}};
    bool first = true;
    for (const auto& tab : tabs) {
        if (!first) ImGui::SameLine(0.0f, 12.0f);
        first = false;
        // Read once, before a click can change the page, so that the push and the pop match.
        const bool selected = app.config_page == tab.page;
        if (selected) push_selection_look();
        const bool clicked =
            ImGui::Selectable(tab.label, selected, 0, ImGui::CalcTextSize(tab.label));
        if (selected) pop_selection_look();
        if (clicked) app.config_page = tab.page;
    }
    space(2.0f);
    ImGui::Separator();
    space(4.0f);
    if (app.config_page == ConfigPage::Link) {
        link_form(app);
        return;
    }
    // This page does not draw the link form, which is handed the password field, so the field is
    // left here in each frame that shows the page.
    leave_password_field(app.password_field);
    network_audio_rows(app, app.connection.link_up);
    if (app.connection.link_up) locked_notice();
}

} // namespace kovarel
