// "📚 Gestionnaire des Mémoires SQL": the form that adds or rewrites a memory, then the list of
// every memory by category with its delete and edit buttons. The rules are in memory_form.h.
#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include <imgui.h>
#include <imgui_stdlib.h>

#include "gui/app/console_actions.h"
#include "gui/station/memory_form.h"
#include "gui/station/station_lists.h"
#include "gui/station/station_state.h"
#include "gui/station/station_text.h"
#include "gui/station/station_tuning.h"
#include "gui/station/station_widgets.h"
#include "gui/station/station_windows.h"
#include "gui/widgets/apply_theme.h"
#include "gui/widgets/named_combo.h"

namespace kovarel {

namespace {
constexpr float row_height = 26.0f;

void space(float points) {
    ImGui::Dummy(ImVec2(0.0f, points));
}

const TextRoles& roles() {
    return current_palette().text;
}

void row_label(const char* text) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(text);
}

void category_block(StationState& station, MemoryForm& form) {
    row_label("Catégorie / Bande :");
    ImGui::SetNextItemWidth(220.0f);
    ImGui::InputText("##form_category", &form.category);
    if (!station.memories.empty()) {
        ImGui::SameLine();
        std::set<std::string> categories;
        for (const MemoryRecord& memory : station.memories)
            categories.insert(memory.category);
        ImGui::SetNextItemWidth(110.0f);
        if (begin_named_combo("##existing_categories", "Existantes ▾",
                              ImGuiComboFlags_NoArrowButton)) {
            for (const std::string& category : categories)
                if (ImGui::Selectable(category.c_str(), category == form.category))
                    form.category = category;
            ImGui::EndCombo();
        }
    }
    const struct {
        const char* label;
        const char* category;
    } shortcuts[] = {{"Urgence", "🔴 URGENCE & SÉCURITÉ HF"},
                     {"SWL", "📻 RADIODIFFUSION (SWL)"},
                     {"Aéro", "✈️ AVIATION & VOLMET"},
                     {"Heure", "⏰ SIGNAUX HORAIRES"}};
    bool first = true;
    for (const auto& shortcut : shortcuts) {
        if (!first) ImGui::SameLine();
        first = false;
        if (ImGui::SmallButton(shortcut.label)) form.category = shortcut.category;
    }
    space(10.0f);
    row_label("Description / Nom :");
    ImGui::SetNextItemWidth(220.0f);
    ImGui::InputText("##form_name", &form.name);
    space(5.0f);
}

void frequency_block(MemoryForm& form) {
    row_label("Fréquence (MHz) :");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(110.0f);
    ImGui::InputText("##form_frequency", &form.frequency);
    ImGui::SameLine();
    ImGui::Dummy(ImVec2(10.0f, 0.0f));
    ImGui::SameLine();
    row_label("Mode :");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(100.0f);
    const std::string shown(mode_name(form.mode));
    if (begin_named_combo("##form_mode", shown.c_str())) {
        for (OperatingMode mode : {OperatingMode::Lsb, OperatingMode::Usb, OperatingMode::Am,
                                   OperatingMode::Cw, OperatingMode::Fm}) {
            const std::string name(mode_name(mode));
            if (ImGui::Selectable(name.c_str(), mode == form.mode)) form.mode = mode;
        }
        ImGui::EndCombo();
    }
    const FormFrequency read = read_form_frequency(form.frequency);
    if (!read.problem.empty()) labelled_text(read.problem.c_str(), roles().warning);
    space(5.0f);
}

void options_block(MemoryForm& form) {
    ImGui::Checkbox("Mode DATA (D)", &form.is_data);
    ImGui::SameLine();
    ImGui::Dummy(ImVec2(10.0f, 0.0f));
    ImGui::SameLine();
    row_label("Filtre :");
    for (int filter = 1; filter <= 3; ++filter) {
        ImGui::SameLine();
        const std::string label = "FIL" + std::to_string(filter);
        if (ImGui::RadioButton(label.c_str(), form.filter == filter))
            form.filter = static_cast<std::uint8_t>(filter);
    }
    ImGui::SameLine();
    ImGui::Dummy(ImVec2(10.0f, 0.0f));
    ImGui::SameLine();
    row_label("P.AMP :");
    const char* preamps[] = {"OFF", "AMP1", "AMP2"};
    for (int preamp = 0; preamp <= 2; ++preamp) {
        ImGui::SameLine();
        if (ImGui::RadioButton(preamps[preamp], form.preamp == preamp))
            form.preamp = static_cast<std::uint8_t>(preamp);
    }
    space(10.0f);
}

void button_row(StationState& station, ConsoleActions& console, MemoryForm& form) {
    const bool editing = form.editing.has_value();
    ImGui::BeginDisabled(!form_can_save(form));
    if (ImGui::Button(editing ? "Enregistrer les Modifications" : "➕ Ajouter à la Base"))
        save_memory_form(station, console);
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button("Capturer l'état actuel")) capture_live_state(station, console);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Remplit le formulaire avec l'état en direct.");
    if (form.editing) {
        ImGui::SameLine();
        if (ImGui::Button("Annuler")) cancel_memory_edit(station);
    }
    if (!form.save_error.empty()) labelled_text(form.save_error.c_str(), roles().error);
}

void form_group(StationState& station, ConsoleActions& console) {
    MemoryForm& form = station.form;
    begin_framed_group();
    labelled_text(form.editing ? "Modifier la mémoire" : "➕ Ajouter une mémoire", roles().heading);
    space(5.0f);
    category_block(station, form);
    frequency_block(form);
    options_block(form);
    button_row(station, console, form);
    end_framed_group();
}

struct RowAction {
    enum Kind { Recall, Delete, Edit } kind;
    MemoryRecord memory;
};

void memory_row(ConsoleActions& console, Theme theme, const MemoryRecord& memory,
                std::optional<RowAction>& action) {
    const float width = ImGui::GetContentRegionAvail().x;
    RowLook look;
    if (frequency_distance(console.radio_status().frequency_hz, memory.frequency) <=
        memory_highlight_reach_hz) {
        look = lit_row_look(current_palette().at_dial_row);
    } else {
        look.hovered_fill =
            theme == Theme::Light ? tint_colour({0, 0, 0}, 15) : tint_colour({61, 61, 61}, 12);
    }
    const std::string frequency = megahertz_text(memory.frequency, 7) + " MHz";
    const std::string tag = memory_tag_text(memory);
    const std::string label = frequency + " " + tag + " " + memory.name;
    ImGui::PushID(memory.id);
    ImVec2 start;
    if (begin_row(label.c_str(), {width, row_height}, look, start))
        action = RowAction{RowAction::Recall, memory};
    row_text(console, frequency.c_str(), 13.0f, roles().strong_text);
    row_text(console, tag.c_str(), 11.0f, roles().faint_text);
    row_text(console, memory.name.c_str(), 12.0f, roles().secondary_text, false);
    ImGui::SetCursorScreenPos(ImVec2(start.x + width - 52.0f, start.y + 3.0f));
    if (ImGui::SmallButton("🗑")) action = RowAction{RowAction::Delete, memory};
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Supprimer");
    ImGui::SameLine();
    if (ImGui::SmallButton("✏")) action = RowAction{RowAction::Edit, memory};
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Modifier");
    end_row(start, {width, row_height});
    ImGui::PopID();
}

void memory_list(StationState& station, ConsoleActions& console, Theme theme) {
    MemoryForm& form = station.form;
    labelled_text("Liste des Mémoires Actuelles", roles().list_heading);
    ImGui::SameLine();
    const float buttons = ImGui::CalcTextSize("➕ Tout Déplier➖ Tout Replier").x + 40.0f;
    ImGui::SetCursorPosX(
        std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x - buttons));
    if (ImGui::SmallButton("➕ Tout Déplier")) form.fold = FoldRequest::UnfoldAll;
    ImGui::SameLine();
    if (ImGui::SmallButton("➖ Tout Replier")) form.fold = FoldRequest::FoldAll;

    const float height = std::min(210.0f, std::max(60.0f, ImGui::GetContentRegionAvail().y));
    ImGui::BeginChild("##memory_list", ImVec2(0.0f, height));
    std::optional<RowAction> action;
    if (station.memories.empty()) {
        labelled_text("Aucune mémoire enregistrée.", roles().dim_text);
    } else {
        std::set<std::string> categories;
        for (const MemoryRecord& memory : station.memories)
            categories.insert(memory.category);
        for (const std::string& category : categories) {
            if (form.fold != FoldRequest::None)
                ImGui::SetNextItemOpen(form.fold == FoldRequest::UnfoldAll);
            push_selection_look(); // the header's face is the selection background
            const bool open = ImGui::CollapsingHeader(category.c_str());
            pop_selection_look();
            if (!open) continue;
            for (const MemoryRecord& memory : station.memories) {
                if (memory.category != category) continue;
                memory_row(console, theme, memory, action);
                space(4.0f);
            }
        }
    }
    ImGui::EndChild();
    form.fold = FoldRequest::None;
    if (!action) return;
    switch (action->kind) {
    case RowAction::Recall:
        recall_memory(station, console, action->memory);
        break;
    case RowAction::Delete:
        delete_memory_row(station, console, action->memory.id);
        break;
    case RowAction::Edit:
        edit_memory(station, action->memory);
        break;
    }
}
} // namespace

void show_memory_manager_content(StationState& station, ConsoleActions& console, Theme theme) {
    form_group(station, console);
    space(10.0f);
    ImGui::Separator();
    space(6.0f);
    memory_list(station, console, theme);
}

} // namespace kovarel
