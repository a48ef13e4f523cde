// The VFO window, top to bottom as the operator reads it: the two VFOs, the large display,
// the knob, the VFO buttons, the modes, then transmit and lock. Its arithmetic and actions
// live beside it, free of ImGui.
#include <algorithm>
#include <array>

#include <imgui.h>

#include "gui/app/console_app.h"
#include "gui/tuning/tuning_windows.h"
#include "gui/tuning/vfo_actions.h"
#include "gui/tuning/vfo_tuning.h"
#include "gui/tuning/vfo_window_parts.h"
#include "gui/widgets/apply_theme.h"
#include "gui/widgets/bevel_button.h"
#include "gui/widgets/keyboard.h"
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

void centred_heading(const ConsoleApp& app, const char* text, Rgb colour, float left, float width) {
    const TextLook look{FontFace::Bold, default_font_size};
    centre_next(left, width, look_text_size(app, look, text).x);
    look_text(app, look, colour, text);
}

// Three buttons sharing the column: each (width - 12) / 3 wide.
float third(float width) {
    return std::max((width - 2 * button_gap) / 3.0f, 1.0f);
}

void vfo_buttons(ConsoleApp& app, float left, float width) {
    const Vec2f size{third(width), 22.0f};
    ImGui::SetCursorScreenPos(ImVec2(left, ImGui::GetCursorScreenPos().y));
    if (bevel_button(app, "A / B", size, false)) swap_vfo(app);
    ImGui::SameLine(0.0f, button_gap);
    if (bevel_button(app, "A = B", size, false)) equalize_vfo(app);
    ImGui::SameLine(0.0f, button_gap);
    if (bevel_button(app, "SPLIT", size, app.radio.split)) toggle_split(app);
}

void mode_rows(ConsoleApp& app, float left, float width) {
    const Vec2f size{third(width), 20.0f};
    for (std::size_t i = 0; i < mode_buttons.size(); ++i) {
        if (i % 3 == 0) {
            if (i > 0) space(6.0f - ImGui::GetStyle().ItemSpacing.y);
            ImGui::SetCursorScreenPos(ImVec2(left, ImGui::GetCursorScreenPos().y));
        } else {
            ImGui::SameLine(0.0f, button_gap);
        }
        const ModeButton& b = mode_buttons[i];
        if (bevel_button(app, b.label, size, app.radio.mode == b.mode, ButtonActs::OnPress))
            choose_mode(app, b.mode);
    }
    ImGui::SameLine(0.0f, button_gap);
    if (bevel_button(app, "DATA (D)", size, app.radio.data_mode, ButtonActs::OnPress))
        toggle_data_mode(app);
}

void transmit_row(ConsoleApp& app, float left, float width) {
    ImGui::SetCursorScreenPos(ImVec2(left, ImGui::GetCursorScreenPos().y));
    const std::string text = transmit_button_text(app);
    if (bevel_button(app, (text + "##transmit").c_str(), {std::max(width - 76.0f, 1.0f), 32.0f},
                     app.radio.transmitting))
        toggle_transmit(app);
    ImGui::SameLine(0.0f, button_gap);
    if (bevel_button(app, app.radio.tx_lock ? "LOCK\nON##lock" : "LOCK\nOFF##lock", {70.0f, 32.0f},
                     app.radio.tx_lock))
        toggle_tx_lock(app);
}
} // namespace

void show_vfo_content(ConsoleApp& app) {
    const float available = ImGui::GetContentRegionAvail().x;
    const float width = std::min(widest_content, available);
    const float left = ImGui::GetCursorScreenPos().x + (available - width) * 0.5f;

    centred_heading(app, "ETAT DOUBLE VFO", theme_text_colour(), left, width);
    space(5.0f);
    show_vfo_frames(app, left, width);
    space(8.0f);
    show_frequency_display(app, left, width);
    space(12.0f);
    show_tuning_knob(app.tuning, app, left, width);
    space(10.0f);
    ImGui::Separator();
    vfo_buttons(app, left, width);
    space(8.0f);
    ImGui::Separator();
    centred_heading(app, "MODE & DATA", current_palette().text.heading, left, width);
    space(6.0f);
    mode_rows(app, left, width);
    space(10.0f);
    transmit_row(app, left, width);
}

void finish_vfo_window(ConsoleApp& app, ViewportHost& host) {
    // The space bar keys the transmitter while this window has the focus or the pointer.
    apply_space_bar(app, SpaceBarWindow::Vfo,
                    app.window_focus[window_index(WindowId::Vfo)] || pointer_over_display(), host);
    if (!transceiver_on_line(app)) return;
    if (app.tuning.pointer_over_frequency_display) host.request_redraw_after(blink_redraw);
    // A tuned frequency leaves with the next frame's frequency send.
    if (app.radio.frequency_hz != app.tuning.last_sent_frequency) host.request_redraw();
}

} // namespace kovarel
