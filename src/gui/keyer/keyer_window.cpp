// The call launcher's drawing: the slot list on the left; on the right the slot editor, the
// sound output rows, the loop button and the loop's status. Its slots and beacon cycle are
// beside it in this folder, free of ImGui.
#include <string>

#include <imgui.h>
#include <imgui_internal.h>
#include <misc/cpp/imgui_stdlib.h>

#include "gui/app/console_actions.h"
#include "gui/app/window_look.h"
#include "gui/keyer/beacon_cycle.h"
#include "gui/keyer/keyer_colours.h"
#include "gui/keyer/keyer_state.h"
#include "gui/keyer/keyer_windows.h"
#include "gui/keyer/slot_editor.h"
#include "gui/keyer/sound_output.h"
#include "gui/widgets/bevel_button.h"
#include "gui/widgets/text_style.h"

namespace kovarel {

namespace {

constexpr float list_width = 170.0f;
constexpr float list_height = 340.0f;
constexpr float editor_width = 340.0f;
constexpr float column_spacing = 6.0f;
constexpr float device_list_width = 160.0f;

void space(float height) {
    ImGui::Dummy(ImVec2(0.0f, height));
}

void tooltip(const char* text) {
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", text);
}

void row_label(const char* text) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(text);
}

// A field's label at the left of its row, the field filling the rest of the column.
constexpr float field_label_width = 165.0f;
void field_label(const char* text) {
    row_label(text);
    ImGui::SameLine(field_label_width);
    ImGui::SetNextItemWidth(-1.0f);
}

// The twenty slots, one selectable line each; clicks are ignored while the loop runs.
void slot_list(KeyerState& keyer, const ConsoleActions& console, const KeyerColours& colours) {
    const CallLauncher& launcher = keyer.launcher;
    ImGui::BeginGroup();
    strong_heading(console, "Mémoires d'Appel", colours.list_heading);
    space(4.0f);
    ImGui::BeginChild("##keyer_slot_list", ImVec2(list_width, list_height), true);
    for (std::size_t i = 0; i < keyer_slot_count; ++i) {
        const bool selected = i == launcher.selected;
        const Rgb text = !selected          ? colours.slot_text
                         : launcher.running ? colours.looping_slot
                                            : colours.selected_slot;
        ImGui::PushID(static_cast<int>(i));
        ImGui::PushStyleColor(ImGuiCol_Text, rgb_colour(text));
        const std::string line = slot_list_line(i, keyer.settings.slots[i]);
        if (ImGui::Selectable(line.c_str(), selected && !launcher.running))
            select_call_slot(keyer, i);
        ImGui::PopStyleColor();
        ImGui::PopID();
    }
    ImGui::EndChild();
    ImGui::EndGroup();
}

// The selected slot's five values; a frame that changed any of them stores them, and saves
// them at most once a second while a field or slider is held, at once when it is let go.
void slot_editor(KeyerState& keyer, ConsoleActions& console) {
    const CallLauncher& launcher = keyer.launcher;
    KeyerSlot edited = keyer.settings.slots[launcher.selected];
    bool edit_ended = false; // a field or slider let go after a change
    ImGui::BeginDisabled(launcher.running);

    field_label("Nom :");
    ImGui::InputText("##keyer_label", &edited.label);
    edit_ended |= ImGui::IsItemDeactivatedAfterEdit();

    space(6.0f);
    field_label("Fichier MP3 :");
    ImGui::InputText("##keyer_mp3_path", &edited.mp3_path);
    edit_ended |= ImGui::IsItemDeactivatedAfterEdit();
    tooltip("Chemin système relatif du fichier MP3");
    ImGui::Dummy(ImVec2(field_label_width - ImGui::GetStyle().ItemSpacing.x, 0.0f));
    ImGui::SameLine();
    const bool upload = ImGui::Button("Uploader 📁");
    tooltip("Sélectionne un MP3 pour le copier dans le dossier local 'samples'");
    ImGui::SameLine();
    const bool compute = ImGui::Button("Calculer ⏱");
    tooltip("Force le calcul de la durée sur le fichier actuellement ciblé");

    space(6.0f);
    field_label("Durée d'émission (TX) :");
    ImGui::SliderFloat("##keyer_duration", &edited.duration_s, min_call_seconds,
                       max_transmit_seconds, "%.1f secondes", ImGuiSliderFlags_AlwaysClamp);
    edit_ended |= ImGui::IsItemDeactivatedAfterEdit();

    space(6.0f);
    field_label("Intervalle d'écoute (RX) :");
    ImGui::SliderFloat("##keyer_interval", &edited.interval_s, min_call_seconds, max_listen_seconds,
                       "%.1f secondes", ImGuiSliderFlags_AlwaysClamp);
    edit_ended |= ImGui::IsItemDeactivatedAfterEdit();

    space(8.0f);
    ImGui::Checkbox("Mode DATA obligatoire (PTT + DATA automatique)", &edited.data_mode);
    edit_ended |= ImGui::IsItemDeactivatedAfterEdit();
    ImGui::EndDisabled();

    edit_selected_slot(keyer, console, edited, edit_ended);
    if (upload) begin_mp3_upload(keyer, console);
    if (compute) compute_slot_duration(keyer, console);
}

// "Carte son cible :" with its list and rescan button, then "Statut routage :".
void sound_output_rows(KeyerState& keyer, ConsoleActions& console, const KeyerColours& colours) {
    row_label("Carte son cible :");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(device_list_width);
    // Named for the item hooks of the UI tests, as a combo gives no label of its own.
    ImGuiContext& g = *ImGui::GetCurrentContext();
    const ImGuiID list = ImGui::GetID("##keyer_audio_device_cb");
    const bool open =
        ImGui::BeginCombo("##keyer_audio_device_cb", keyer.settings.chosen_device.c_str());
    IMGUI_TEST_ENGINE_ITEM_INFO(list, "##keyer_audio_device_cb", 0);
    (void)g;
    (void)list;
    if (open) {
        CallAudio* audio = console.services().audio.get();
        const OutputDevices devices = audio ? audio->output_devices() : OutputDevices{};
        for (const std::string& label : sound_output_labels(devices))
            if (ImGui::Selectable(label.c_str(), label == keyer.settings.chosen_device))
                choose_sound_output(keyer, console, label);
        ImGui::EndCombo();
    }
    ImGui::SameLine();
    if (ImGui::SmallButton("🔄")) rescan_sound_outputs(keyer, console);
    tooltip("Re-scanner les cartes son du PC (ex: si câble USB branché tardivement)");

    space(4.0f);
    row_label("Statut routage :");
    ImGui::SameLine();
    const std::string& status = keyer.launcher.routing_status;
    const Rgb colour =
        routing_status_is_transceiver(status) ? colours.routed_to_codec : colours.routed_elsewhere;
    ImGui::TextColored(rgb_colour(colour), "%s", status.c_str());
}

void countdown(const KeyerState& keyer, const ConsoleActions& console, const char* title,
               Rgb colour) {
    strong_heading(console, title, colour);
    ImGui::SameLine();
    ImGui::TextUnformatted(countdown_text(phase_seconds_left(keyer, console)).c_str());
    ImGui::ProgressBar(phase_progress(keyer, console), ImVec2(-1.0f, 0.0f), "");
}

void loop_controls(KeyerState& keyer, ConsoleActions& console, const KeyerColours& colours) {
    const CallLauncher& launcher = keyer.launcher;
    if (launcher.running) {
        if (bevel_button(console, "■ ARRÊTER LA BOUCLE", {160.0f, 32.0f}, true))
            stop_call_loop(keyer, console);
    } else {
        if (bevel_button(console, "▶ DÉMARRER LA BOUCLE", {160.0f, 32.0f}, false))
            start_call_loop(keyer);
    }

    space(10.0f);
    if (!launcher.running) {
        ImGui::TextColored(rgb_colour(colours.stopped_status), "Boucle automatique en arrêt");
    } else if (launcher.phase == BeaconPhase::Starting) {
        ImGui::TextUnformatted("Démarrage de la balise...");
    } else if (launcher.phase == BeaconPhase::Transmitting) {
        countdown(keyer, console, "🔴 ÉMISSION EN COURS :", colours.transmit_status);
    } else {
        countdown(keyer, console, "🔴 ÉCOUTE EN COURS :", colours.listen_status);
    }

    if (launcher.error_line) {
        space(4.0f);
        const std::string line = "⚠️ " + *launcher.error_line;
        strong_heading(console, line.c_str(), colours.error_line);
    }
}

} // namespace

void show_keyer_content(KeyerState& keyer, ConsoleActions& console, const WindowLook& look) {
    const KeyerColours& colours = keyer_colours(look.theme);
    slot_list(keyer, console, colours);

    ImGui::SameLine(0.0f, column_spacing);
    ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
    ImGui::SameLine(0.0f, column_spacing);

    // A child of its own, so its separators span this column only.
    ImGui::BeginChild("##keyer_editor", ImVec2(editor_width, 0.0f), false,
                      ImGuiWindowFlags_NoBackground);
    const std::string heading =
        "Configuration de la Mémoire #" + std::to_string(keyer.launcher.selected + 1);
    strong_heading(console, heading.c_str(), colours.editor_heading);
    space(6.0f);
    slot_editor(keyer, console);
    space(10.0f);
    ImGui::Separator();
    space(6.0f);
    sound_output_rows(keyer, console, colours);
    space(4.0f);
    ImGui::Separator();
    space(10.0f);
    loop_controls(keyer, console, colours);
    ImGui::EndChild();
}

} // namespace kovarel
