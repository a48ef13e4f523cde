// The VFO window, top to bottom as the operator reads it: the two VFOs, the large display,
// the knob, the VFO buttons, the modes, then transmit and lock. Its arithmetic and actions
// live beside it, free of ImGui.
#include <algorithm>
#include <array>

#include <imgui.h>

#include "gui/app/console_actions.h"
#include "gui/app/window_look.h"
#include "gui/tuning/tuning_state.h"
#include "gui/tuning/tuning_windows.h"
#include "gui/tuning/vfo_actions.h"
#include "gui/tuning/vfo_tuning.h"
#include "gui/tuning/vfo_window_parts.h"
#include "gui/widgets/apply_theme.h"
#include "gui/widgets/bevel_button.h"
#include "gui/widgets/panel.h"
#include "gui/widgets/panel_widgets.h"

namespace kovarel {

namespace {
constexpr float widest_content = 400.0f;
constexpr float button_gap = 6.0f;
// While the pointer rests on the display the cursor digit blinks: frames keep coming.
constexpr auto blink_redraw = std::chrono::milliseconds(150);

struct ModeButton {
    const char* label;
    OperatingMode mode;
};
constexpr std::array<ModeButton, 5> mode_buttons{{
    {"LSB", OperatingMode::Lsb},
    {"USB", OperatingMode::Usb},
    {"CW", OperatingMode::Cw},
    {"AM", OperatingMode::Am},
    {"FM", OperatingMode::Fm},
}};

void space(float points) {
    ImGui::Dummy(ImVec2(0.0f, std::max(points, 0.0f)));
}

void centred_heading(const ConsoleActions& console, const char* text, Rgb colour, float left,
                     float width) {
    const TextLook look{FontFace::Bold, default_font_size};
    centre_next(left, width, look_text_size(console, look, text).x);
    look_text(console, look, colour, text);
}

// Three buttons sharing the column: each (width - 12) / 3 wide.
float third(float width) {
    return std::max((width - 2 * button_gap) / 3.0f, 1.0f);
}

void vfo_buttons(ConsoleActions& console, float left, float width) {
    const Vec2f size{third(width), 22.0f};
    ImGui::SetCursorScreenPos(ImVec2(left, ImGui::GetCursorScreenPos().y));
    if (bevel_button(console, "A / B", size, false)) swap_vfo(console);
    ImGui::SameLine(0.0f, button_gap);
    if (bevel_button(console, "A = B", size, false)) equalize_vfo(console);
    ImGui::SameLine(0.0f, button_gap);
    if (bevel_button(console, "SPLIT", size, console.radio_status().split)) toggle_split(console);
}

void mode_rows(ConsoleActions& console, float left, float width) {
    const Vec2f size{third(width), 20.0f};
    for (std::size_t i = 0; i < mode_buttons.size(); ++i) {
        if (i % 3 == 0) {
            if (i > 0) space(6.0f - ImGui::GetStyle().ItemSpacing.y);
            ImGui::SetCursorScreenPos(ImVec2(left, ImGui::GetCursorScreenPos().y));
        } else {
            ImGui::SameLine(0.0f, button_gap);
        }
        const ModeButton& b = mode_buttons[i];
        if (bevel_button(console, b.label, size, console.radio_status().mode == b.mode,
                         ButtonActs::OnPress))
            choose_mode(console, b.mode);
    }
    ImGui::SameLine(0.0f, button_gap);
    if (bevel_button(console, "DATA (D)", size, console.radio_status().data_mode,
                     ButtonActs::OnPress))
        toggle_data_mode(console);
}

void transmit_row(ConsoleActions& console, float left, float width) {
    ImGui::SetCursorScreenPos(ImVec2(left, ImGui::GetCursorScreenPos().y));
    const std::string text = transmit_button_text(console);
    if (bevel_button(console, (text + "##transmit").c_str(), {std::max(width - 76.0f, 1.0f), 32.0f},
                     console.radio_status().transmitting))
        toggle_transmit(console);
    ImGui::SameLine(0.0f, button_gap);
    if (bevel_button(console, console.radio_status().tx_lock ? "LOCK\nON##lock" : "LOCK\nOFF##lock",
                     {70.0f, 32.0f}, console.radio_status().tx_lock))
        toggle_tx_lock(console);
}
} // namespace

void show_vfo_content(TuningState& tuning, ConsoleActions& console, const WindowLook& look) {
    const float available = ImGui::GetContentRegionAvail().x;
    const float width = std::min(widest_content, available);
    const float left = ImGui::GetCursorScreenPos().x + (available - width) * 0.5f;

    centred_heading(console, "ETAT DOUBLE VFO", theme_text_colour(), left, width);
    space(5.0f);
    show_vfo_frames(console, left, width);
    space(8.0f);
    show_frequency_display(tuning, console, look.focused, left, width);
    space(12.0f);
    show_tuning_knob(tuning, console, left, width);
    space(10.0f);
    ImGui::Separator();
    vfo_buttons(console, left, width);
    space(8.0f);
    ImGui::Separator();
    centred_heading(console, "MODE & DATA", current_palette().text.heading, left, width);
    space(6.0f);
    mode_rows(console, left, width);
    space(10.0f);
    transmit_row(console, left, width);
}

void finish_vfo_window(const TuningState& tuning, const ConsoleActions& console,
                       ViewportHost& host) {
    if (!transceiver_on_line(console.link_state())) return;
    if (tuning.pointer_over_frequency_display) host.request_redraw_after(blink_redraw);
    // A tuned frequency leaves with the next frame's frequency send.
    if (console.radio_status().frequency_hz != tuning.last_sent_frequency) host.request_redraw();
}

} // namespace kovarel
