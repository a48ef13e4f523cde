// The VFO window's large digit display: the current frequency digit by digit, the step
// cursor, the step line, and the wheel and arrow keys while the pointer rests on it.
#include <cmath>
#include <string>

#include <imgui.h>

#include "gui/app/console_actions.h"
#include "gui/tuning/frequency_digits.h"
#include "gui/tuning/tuning_state.h"
#include "gui/tuning/vfo_actions.h"
#include "gui/tuning/vfo_tuning.h"
#include "gui/tuning/vfo_window_parts.h"
#include "gui/widgets/panel_widgets.h"
#include "gui/widgets/text_field_focus.h"

namespace kovarel {

namespace {
constexpr Rgb display_fill{5, 12, 8};
constexpr Rgb display_border{40, 40, 45};
constexpr Rgb digit_green{120, 255, 180};
constexpr Rgb cursor_yellow{255, 235, 59};
constexpr Rgb cursor_dark{30, 45, 35}; // the cursor digit's blink
constexpr Rgb unit_green{80, 180, 120};

constexpr TextLook digit_look{FontFace::Bold, 36.0f};
constexpr TextLook dot_look{FontFace::Regular, 36.0f};
constexpr TextLook unit_look{FontFace::Regular, 22.0f};
constexpr TextLook step_look{FontFace::Regular, 11.0f};
constexpr float margin_x = 14.0f;
constexpr float margin_y = 18.0f;
constexpr float line_gap = 4.0f;

// The cursor digit goes dark whenever the whole part of (time x 4) is even: four changes a second.
bool blink_dark(double seconds) {
    return static_cast<long long>(std::floor(seconds * 4.0)) % 2 == 0;
}

TuningInput read_tuning_input(bool focused, bool pointer_over_display) {
    const ImGuiIO& io = ImGui::GetIO();
    TuningInput input;
    input.pointer_over_display = pointer_over_display;
    input.wheel = io.MouseWheel;
    input.text_field_focused = text_field_has_focus();
    if (focused) {
        input.up = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_UpArrow));
        input.down = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_DownArrow));
        input.left = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_LeftArrow));
        input.right = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_RightArrow));
    }
    return input;
}
} // namespace

void show_frequency_display(TuningState& tuning, ConsoleActions& console, bool focused, float left,
                            float width) {
    const std::string digits = frequency_digits(console.radio_status().frequency_hz);
    const std::size_t count = digits.size();
    const ImVec2 digit_size = look_text_size(console, digit_look, "0");
    const ImVec2 dot_size = look_text_size(console, dot_look, ".");
    const ImVec2 unit_size = look_text_size(console, unit_look, " MHz");
    const std::string step_line = "TUNING STEP: " + step_name(console.radio_status().step_hz);
    const ImVec2 step_size = look_text_size(console, step_look, step_line.c_str());

    float row_width = unit_size.x;
    for (std::size_t i = 0; i < count; ++i)
        row_width += digit_size.x + (dot_before_digit(i, count) ? dot_size.x : 0.0f);
    const float inner_width = std::max(row_width, step_size.x);
    const ImVec2 frame_size(inner_width + 2 * margin_x,
                            margin_y + digit_size.y + line_gap + step_size.y + margin_y);

    centre_next(left, width, frame_size.x);
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 max(min.x + frame_size.x, min.y + frame_size.y);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(min, max, packed(display_fill), 6.0f);
    draw->AddRect(min, max, packed(display_border), 6.0f, 0, 3.0f);

    const bool pointer_over = ImGui::IsWindowHovered() && ImGui::IsMouseHoveringRect(min, max);
    tuning.pointer_over_frequency_display = pointer_over;
    const std::optional<std::size_t> cursor = cursor_digit(console.radio_status().step_hz, count);
    const bool dark = pointer_over && blink_dark(ImGui::GetTime());

    // The digits: one sensing label each, the dots and the unit plain.
    const float row_top = min.y + margin_y;
    float x = min.x + margin_x + (inner_width - row_width) * 0.5f;
    for (std::size_t i = 0; i < count; ++i) {
        if (dot_before_digit(i, count)) {
            draw_look_text(console, dot_look, ImVec2(x, row_top), digit_green, ".");
            x += dot_size.x;
        }
        ImGui::SetCursorScreenPos(ImVec2(x, row_top));
        const std::string id = "##digit" + std::to_string(i);
        if (sensing_area(id.c_str(), digit_size, ImGuiMouseCursor_Hand).clicked)
            choose_step_digit(console, i, count);
        const bool marked = cursor == i;
        const char text[2] = {digits[i], '\0'};
        draw_look_text(console, digit_look, ImVec2(x, row_top),
                       marked ? (dark ? cursor_dark : cursor_yellow) : digit_green, text);
        x += digit_size.x;
    }
    draw_look_text(console, unit_look, ImVec2(x, row_top + digit_size.y - unit_size.y - 4.0f),
                   unit_green, " MHz");
    draw_look_text(
        console, step_look,
        ImVec2(min.x + (frame_size.x - step_size.x) * 0.5f, row_top + digit_size.y + line_gap),
        unit_green, step_line.c_str());

    ImGui::SetCursorScreenPos(ImVec2(left, max.y));
    ImGui::Dummy(ImVec2(width, 0.0f));

    apply_tuning_input(console, read_tuning_input(focused, pointer_over));
}

} // namespace kovarel
