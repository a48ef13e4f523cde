// "📒 Journal de trafic": the entry line with the radio's frequency, band and mode, the
// contacts newest first with their search, edit form and delete buttons, the ADIF files, and
// WSJT-X's reception with its status. The rules are in station_log_actions.h.
#include <cstdio>
#include <string>

#include <imgui.h>
#include <imgui_stdlib.h>

#include "database/adif_format.h"
#include "database/qso_modes.h"
#include "gui/app/console_actions.h"
#include "gui/station/station_log_actions.h"
#include "gui/station/station_log_state.h"
#include "gui/station/station_widgets.h"
#include "gui/station/station_windows.h"
#include "gui/widgets/apply_theme.h"
#include "gui/widgets/named_combo.h"
#include "radio/amateur_bands.h"

namespace kovarel {

namespace {

const TextRoles& roles() {
    return current_palette().text;
}

void space(float points) {
    ImGui::Dummy(ImVec2(0.0f, points));
}

// A labelled text field on the current line; true when Enter was pressed in it.
bool entry_field(const char* label, const char* id, std::string& value, float width) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(label);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(width);
    return ImGui::InputText(id, &value, ImGuiInputTextFlags_EnterReturnsTrue);
}

// "Poste : 14,074 MHz · 20m · SSB": what "Enregistrer" will take from the radio.
std::string radio_line(const RadioStatus& radio, std::string_view digital_mode) {
    const auto band = amateur_band_at(radio.frequency_hz);
    const std::string mode =
        radio.data_mode ? std::string(digital_mode) : std::string(logged_radio_mode(radio.mode));
    return "Poste : " + adif_frequency(radio.frequency_hz) + " MHz · " +
           (band ? std::string(band->name) : std::string("hors bande")) + " · " + mode;
}

void entry_line(StationLog& log, ConsoleActions& console) {
    const RadioStatus& radio = console.radio_status();
    labelled_text("Nouveau QSO", roles().heading);
    bool enter = entry_field("Indicatif", "##entry_call", log.entry.call, 110.0f);
    ImGui::SameLine();
    const std::string report = default_entry_report(radio, log.choice.digital_mode);
    ImGui::SetNextItemWidth(52.0f);
    enter |= ImGui::InputTextWithHint("##entry_rst_sent", report.c_str(), &log.entry.rst_sent,
                                      ImGuiInputTextFlags_EnterReturnsTrue);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(52.0f);
    enter |= ImGui::InputTextWithHint("##entry_rst_rcvd", report.c_str(), &log.entry.rst_rcvd,
                                      ImGuiInputTextFlags_EnterReturnsTrue);
    ImGui::SameLine();
    enter |= entry_field("Nom", "##entry_name", log.entry.name, 110.0f);
    enter |= entry_field("Commentaire", "##entry_comment", log.entry.comment, -130.0f);
    ImGui::SameLine();
    const bool clicked = ImGui::Button("Enregistrer");
    if (radio.data_mode) {
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted("Mode numérique");
        ImGui::SameLine();
        ImGui::SetNextItemWidth(110.0f);
        if (begin_named_combo("##digital_mode", log.choice.digital_mode.c_str())) {
            for (std::string_view name : digital_mode_names()) {
                const std::string text(name);
                if (ImGui::Selectable(text.c_str(), text == log.choice.digital_mode)) {
                    log.choice.digital_mode = text;
                    console.save_all_settings();
                }
            }
            ImGui::EndCombo();
        }
        ImGui::SameLine();
    }
    labelled_text(radio_line(radio, log.choice.digital_mode).c_str(), roles().dim_text);
    if (enter || clicked) log_entry(log, console);
}

// "20270103 1740" for the list: date and hour-minute.
std::string when_text(const QsoRecord& qso) {
    return qso.qso_date + " " + qso.time_on.substr(0, 4);
}

void rows_table(StationLog& log, ConsoleActions& console) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Rechercher");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(160.0f);
    if (ImGui::InputText("##log_search", &log.search)) log.rows_stale = true;
    ImGui::SameLine();
    const std::string count = std::to_string(log.rows.size()) + " QSO affichés";
    labelled_text(count.c_str(), roles().dim_text);
    const ImGuiTableFlags flags = ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV |
                                  ImGuiTableFlags_ScrollY | ImGuiTableFlags_SizingFixedFit;
    if (!ImGui::BeginTable("##qso_rows", 8, flags, ImVec2(0.0f, 200.0f))) return;
    ImGui::TableSetupScrollFreeze(0, 1);
    for (const char* heading :
         {"Date UTC", "Indicatif", "Bande", "Mode", "RST e/r", "Nom", "Source", ""})
        ImGui::TableSetupColumn(heading);
    ImGui::TableHeadersRow();
    std::optional<std::int64_t> deleted;
    for (const QsoRecord& qso : log.rows) {
        ImGui::PushID(static_cast<int>(qso.id));
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(when_text(qso).c_str());
        ImGui::TableNextColumn();
        labelled_text(qso.call.c_str(), roles().warm_heading);
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(qso.band.c_str());
        ImGui::TableNextColumn();
        ImGui::TextUnformatted((qso.submode.empty() ? qso.mode : qso.submode).c_str());
        ImGui::TableNextColumn();
        ImGui::TextUnformatted((qso.rst_sent + " / " + qso.rst_rcvd).c_str());
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(qso.name.c_str());
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(qso.source.c_str());
        ImGui::TableNextColumn();
        if (ImGui::SmallButton("Modifier")) log.editing = qso;
        ImGui::SameLine();
        if (ImGui::SmallButton("Supprimer")) deleted = qso.id;
        ImGui::PopID();
    }
    ImGui::EndTable();
    if (deleted) delete_row(log, console, *deleted);
}

void edit_form(StationLog& log, ConsoleActions& console) {
    if (!log.editing) return;
    QsoRecord& qso = *log.editing;
    begin_framed_group();
    labelled_text(("Modifier le QSO avec " + qso.call).c_str(), roles().heading);
    entry_field("Indicatif", "##edit_call", qso.call, 100.0f);
    ImGui::SameLine();
    entry_field("Date", "##edit_date", qso.qso_date, 80.0f);
    ImGui::SameLine();
    entry_field("Heure", "##edit_time", qso.time_on, 64.0f);
    entry_field("Bande", "##edit_band", qso.band, 56.0f);
    ImGui::SameLine();
    entry_field("Mode", "##edit_mode", qso.mode, 64.0f);
    ImGui::SameLine();
    entry_field("Sous-mode", "##edit_submode", qso.submode, 64.0f);
    entry_field("RST envoyé", "##edit_rst_sent", qso.rst_sent, 52.0f);
    ImGui::SameLine();
    entry_field("reçu", "##edit_rst_rcvd", qso.rst_rcvd, 52.0f);
    ImGui::SameLine();
    entry_field("Locator", "##edit_grid", qso.gridsquare, 72.0f);
    entry_field("Nom", "##edit_name", qso.name, 120.0f);
    ImGui::SameLine();
    entry_field("Commentaire", "##edit_comment", qso.comment, -8.0f);
    if (ImGui::Button("Valider")) save_edited_row(log, console);
    ImGui::SameLine();
    if (ImGui::Button("Annuler")) log.editing.reset();
    end_framed_group();
}

void adif_files(StationLog& log, ConsoleActions& console) {
    begin_framed_group();
    labelled_text("ADIF (.adi)", roles().heading);
    entry_field("Exporter vers", "##export_file", log.export_file, 150.0f);
    ImGui::SameLine();
    entry_field("du", "##export_from", log.export_from, 76.0f);
    ImGui::SameLine();
    entry_field("au", "##export_to", log.export_to, 76.0f);
    ImGui::SameLine();
    if (ImGui::Button("Exporter ADIF")) export_station_log(log, console);
    entry_field("Importer depuis", "##import_file", log.import_file, 150.0f);
    ImGui::SameLine();
    if (ImGui::Button("Importer ADIF")) import_station_log(log, console);
    end_framed_group();
}

void wsjtx_reception(StationLog& log, ConsoleActions& console) {
    begin_framed_group();
    if (ImGui::Checkbox("Recevoir les QSO de WSJT-X", &log.choice.wsjtx_enabled)) {
        log.restart_asked = true;
        console.save_all_settings();
    }
    ImGui::SameLine();
    int port = log.choice.wsjtx_port;
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Port UDP");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(70.0f);
    if (ImGui::InputInt("##wsjtx_port", &port, 0, 0) && port >= 1 && port <= 65535)
        log.choice.wsjtx_port = static_cast<std::uint16_t>(port);
    if (ImGui::IsItemDeactivatedAfterEdit()) {
        log.restart_asked = true;
        console.save_all_settings();
    }
    ImGui::SameLine();
    ImGui::TextUnformatted("Groupe multicast");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-8.0f);
    ImGui::InputTextWithHint("##wsjtx_group", "aucun (127.0.0.1)", &log.choice.wsjtx_group);
    if (ImGui::IsItemDeactivatedAfterEdit()) {
        log.restart_asked = true;
        console.save_all_settings();
    }
    labelled_text(wsjtx_status_line(log).c_str(),
                  log.listener || !log.choice.wsjtx_enabled ? roles().notice : roles().warning);
    end_framed_group();
}

} // namespace

void show_station_log_content(StationLog& log, ConsoleActions& console) {
    entry_line(log, console);
    space(6.0f);
    ImGui::Separator();
    space(4.0f);
    rows_table(log, console);
    edit_form(log, console);
    space(6.0f);
    adif_files(log, console);
    space(4.0f);
    wsjtx_reception(log, console);
    space(4.0f);
    const std::string status = "Statut : " + log.status;
    labelled_text(status.c_str(), roles().notice);
}

} // namespace kovarel
