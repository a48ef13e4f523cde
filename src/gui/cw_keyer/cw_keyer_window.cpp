// The CW keyer's drawing, top to bottom as the operator reads it. Its rules are beside it in
// this folder, free of ImGui.
#include <string>

#include <imgui.h>
#include <misc/cpp/imgui_stdlib.h>

#include "gui/app/console_actions.h"
#include "gui/app/link_status.h"
#include "gui/app/window_look.h"
#include "gui/cw_keyer/cw_keyer_rules.h"
#include "gui/cw_keyer/cw_keyer_state.h"
#include "gui/cw_keyer/cw_keyer_windows.h"
#include "gui/widgets/apply_theme.h"
#include "gui/widgets/bevel_button.h"
#include "gui/widgets/text_style.h"
#include "platform/gui/input/key_map.h"
#include "radio/cw_text.h"

namespace kovarel {

namespace {

constexpr float label_width = 170.0f;
constexpr Vec2f macro_button_size{94.0f, 26.0f};
constexpr float macros_per_row = 5;

const TextRoles& roles() {
    return current_palette().text;
}

void coloured_line(const char* text, Rgb colour) {
    ImGui::PushStyleColor(ImGuiCol_Text, rgb_colour(colour));
    ImGui::TextUnformatted(text);
    ImGui::PopStyleColor();
}

void field_label(const char* text) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(text);
    ImGui::SameLine(label_width);
}

// Off line or out of CW, the window says so; out of CW it offers the switch.
void readiness_line(ConsoleActions& console) {
    if (!transceiver_on_line(console.link_state())) {
        coloured_line("Radio hors ligne : rien n'est envoyé", roles().dim_text);
        return;
    }
    if (console.radio_status().mode == OperatingMode::Cw) return;
    ImGui::AlignTextToFramePadding();
    coloured_line(cw_needs_cw_mode_text, roles().warning);
    ImGui::SameLine();
    if (bevel_button(console, "CW##switch_to_cw", {48.0f, 22.0f}, false)) switch_to_cw(console);
}

void station_fields(CwKeyerState& keyer, ConsoleActions& console) {
    field_label("Indicatif de la station");
    ImGui::SetNextItemWidth(140.0f);
    if (ImGui::InputText("##station_call", &keyer.settings.station_call,
                         ImGuiInputTextFlags_CharsUppercase | ImGuiInputTextFlags_CharsNoBlank))
        console.save_settings_soon();
    if (ImGui::IsItemDeactivatedAfterEdit()) {
        console.station_call_changed();
        console.save_all_settings();
    }
    field_label("Correspondant");
    ImGui::SetNextItemWidth(140.0f);
    ImGui::InputText("##correspondent", &keyer.correspondent,
                     ImGuiInputTextFlags_CharsUppercase | ImGuiInputTextFlags_CharsNoBlank);
    field_label("RST");
    ImGui::SetNextItemWidth(60.0f);
    ImGui::InputText("##report", &keyer.report, ImGuiInputTextFlags_CharsUppercase);
    ImGui::SameLine();
    ImGui::Text("N° %s", cw_serial_text(keyer.settings.serial).c_str());
    ImGui::SameLine();
    if (ImGui::SmallButton("Remettre à 001")) reset_cw_serial(keyer, console);
}

// Enter sends the line and keeps the keyboard in it for the next one.
void text_line(CwKeyerState& keyer, ConsoleActions& console) {
    ImGui::SetNextItemWidth(-90.0f);
    if (ImGui::InputTextWithHint("##cw_text", "Texte à envoyer (Entrée)", &keyer.typed,
                                 ImGuiInputTextFlags_EnterReturnsTrue)) {
        send_typed_line(keyer, console);
        ImGui::SetKeyboardFocusHere(-1);
    }
    ImGui::SameLine();
    if (bevel_button(console, "■ STOP", {80.0f, 22.0f}, keyer.sending.has_value()))
        stop_cw(keyer, console);
    if (!keyer.refusal.empty()) coloured_line(keyer.refusal.c_str(), roles().error);
}

std::string macro_button_label(std::size_t index, const CwMacro& macro) {
    return "F" + std::to_string(index + 1) + " " + macro.label + "##cw_macro_" +
           std::to_string(index + 1);
}

void macro_buttons(CwKeyerState& keyer, ConsoleActions& console) {
    for (std::size_t i = 0; i < cw_macro_count; ++i) {
        if (i % static_cast<std::size_t>(macros_per_row) != 0) ImGui::SameLine();
        const std::string label = macro_button_label(i, keyer.settings.macros[i]);
        if (bevel_button(console, label.c_str(), macro_button_size, false))
            send_cw_macro(keyer, console, i);
    }
}

void macro_editor(CwKeyerState& keyer, ConsoleActions& console) {
    if (bevel_button(console, "Modifier les macros", {150.0f, 22.0f}, keyer.editing_macros))
        keyer.editing_macros = !keyer.editing_macros;
    if (!keyer.editing_macros) return;
    hint_text(console, "{MYCALL} {CALL} {RST} {NR} sont remplacés à l'envoi ; ^ lie deux signes.",
              roles().dim_text);
    for (std::size_t i = 0; i < cw_macro_count; ++i) {
        CwMacro& macro = keyer.settings.macros[i];
        ImGui::PushID(static_cast<int>(i));
        ImGui::AlignTextToFramePadding();
        ImGui::Text("F%zu", i + 1);
        ImGui::SameLine(40.0f);
        ImGui::SetNextItemWidth(90.0f);
        if (ImGui::InputText("##label", &macro.label)) console.save_settings_soon();
        ImGui::SameLine();
        ImGui::SetNextItemWidth(-1.0f);
        if (ImGui::InputText("##text", &macro.text)) console.save_settings_soon();
        ImGui::PopID();
    }
}

void sending_rows(const CwKeyerState& keyer, const ConsoleActions& console) {
    const bool on_air = console.radio_status().transmitting;
    coloured_line(on_air ? "TX" : "RX", on_air ? roles().error : roles().dim_text);
    ImGui::SameLine();
    const std::optional<float> progress = cw_sending_progress(keyer, console.now());
    if (!progress) {
        coloured_line("Aucun texte en cours", roles().dim_text);
        return;
    }
    coloured_line(("En cours : " + keyer.sending->text).c_str(), roles().notice);
    ImGui::ProgressBar(*progress, ImVec2(-1.0f, 0.0f), "");
}

// Speed and break-in are the radio's controls: a report inside the hold-off does not move them.
void keyer_controls(ConsoleActions& console) {
    field_label("Vitesse");
    const int wpm = cw_keyer_wpm(console);
    if (bevel_button(console, "-##cw_slower", {26.0f, 22.0f}, false) && wpm > cw_lowest_wpm)
        set_cw_keyer_wpm(console, wpm - 1);
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    ImGui::Text("%d WPM", wpm);
    ImGui::SameLine();
    if (bevel_button(console, "+##cw_faster", {26.0f, 22.0f}, false) && wpm < cw_highest_wpm)
        set_cw_keyer_wpm(console, wpm + 1);
    field_label("Break-in");
    const char* const names[] = {"OFF", "SEMI", "FULL"};
    const std::uint8_t now = cw_break_in(console);
    for (std::uint8_t setting = 0; setting < 3; ++setting) {
        if (setting) ImGui::SameLine();
        const std::string label = std::string(names[setting]) + "##break_in";
        if (bevel_button(console, label.c_str(), {56.0f, 22.0f}, now == setting,
                         ButtonActs::OnPress))
            set_cw_break_in(console, setting);
    }
}

// F1..F10 send the macros and Escape stops, while the window has the keyboard.
void keys(CwKeyerState& keyer, ConsoleActions& console, const WindowLook& look) {
    if (!look.focused) return;
    for (std::size_t i = 0; i < cw_macro_count; ++i)
        if (ImGui::IsKeyPressed(function_key_index(static_cast<int>(i) + 1), false))
            send_cw_macro(keyer, console, i);
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) stop_cw(keyer, console);
}

} // namespace

void show_cw_keyer_content(CwKeyerState& keyer, ConsoleActions& console, const WindowLook& look) {
    readiness_line(console);
    station_fields(keyer, console);
    ImGui::Separator();
    text_line(keyer, console);
    macro_buttons(keyer, console);
    ImGui::Separator();
    sending_rows(keyer, console);
    keyer_controls(console);
    macro_editor(keyer, console);
    keys(keyer, console, look);
}

} // namespace kovarel
