// "Importateur / Exportateur CSV": one group per table with its typed file name and its two
// buttons, then the status line. The rules are in csv_actions.h.
#include <string>

#include <imgui.h>
#include <imgui_stdlib.h>

#include "gui/app/console_actions.h"
#include "gui/station/csv_actions.h"
#include "gui/station/station_state.h"
#include "gui/station/station_widgets.h"
#include "gui/station/station_windows.h"
#include "gui/widgets/apply_theme.h"

namespace kovarel {

namespace {
void space(float points) {
    ImGui::Dummy(ImVec2(0.0f, points));
}

void table_group(StationState& station, ConsoleActions& console, const char* title, const char* id,
                 std::string& file, CsvTable table) {
    ImGui::PushID(id);
    begin_framed_group();
    ImGui::TextUnformatted(title);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Fichier :");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-8.0f);
    ImGui::InputText((std::string("##file_") + id).c_str(), &file);
    // Each button carries its group in its label, so that all six can be told apart.
    const std::string export_label = std::string("Exporter##") + id;
    const std::string import_label = std::string("Importer##") + id;
    if (ImGui::Button(export_label.c_str()))
        run_csv_action(station, console, table, CsvDirection::Export);
    ImGui::SameLine();
    if (ImGui::Button(import_label.c_str()))
        run_csv_action(station, console, table, CsvDirection::Import);
    end_framed_group();
    ImGui::PopID();
}
} // namespace

void show_csv_content(StationState& station, ConsoleActions& console) {
    CsvWindowState& csv = station.csv;
    const TextRoles& roles = current_palette().text;
    labelled_text("Gestion des Backups CSV", roles.heading);
    space(5.0f);
    table_group(station, console, "Réglages (settings)", "settings", csv.settings_file,
                CsvTable::Settings);
    space(5.0f);
    table_group(station, console, "Mémoires (memories)", "memories", csv.memories_file,
                CsvTable::Memories);
    space(5.0f);
    table_group(station, console, "Base mondiale EiBi (eibi)", "eibi", csv.eibi_file,
                CsvTable::Eibi);
    space(10.0f);
    ImGui::Separator();
    space(6.0f);
    const std::string status = "Statut : " + csv.status;
    labelled_text(status.c_str(), roles.notice);
}

} // namespace kovarel
