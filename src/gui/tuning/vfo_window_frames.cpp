// The two VFO frames of the VFO window: which VFO is active, and what each one holds.
#include <algorithm>
#include <string>

#include <imgui.h>

#include "gui/app/console_actions.h"
#include "gui/tuning/frequency_digits.h"
#include "gui/tuning/vfo_actions.h"
#include "gui/tuning/vfo_window_parts.h"
#include "gui/widgets/bevel_button.h"
#include "gui/widgets/panel_widgets.h"

namespace kovarel {

namespace {
constexpr Rgb active_fill{33, 33, 38};
constexpr Rgb idle_fill{18, 18, 22};
constexpr Rgb active_border{0, 230, 118};
constexpr Rgb idle_border{45, 45, 50};
constexpr Rgb lamp_outline{30, 30, 35};
constexpr Rgb lamp_on{0, 230, 118};
constexpr int lamp_halo_alpha = 40; // straight alpha over lamp_on
constexpr Rgb lamp_off{80, 80, 85};
constexpr Rgb title_active{255, 255, 255};
constexpr Rgb muted_grey{160, 160, 160};
constexpr Rgb frequency_white{255, 255, 255};
constexpr Rgb active_word{0, 255, 0};

constexpr float margin_x = 8.0f;
constexpr float margin_y = 6.0f;
constexpr float row_height = 20.0f;
constexpr float gap = 8.0f;
const ImVec2 activate_size{62.0f, 20.0f};

void status_lamp(ImVec2 at, bool active) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 centre(at.x + 6.0f, at.y + 6.0f);
    if (active) draw->AddCircleFilled(centre, 5.5f, packed(lamp_on, lamp_halo_alpha));
    draw->AddCircleFilled(centre, 3.5f, packed(active ? lamp_on : lamp_off));
    draw->AddCircle(centre, 3.5f, packed(lamp_outline), 0, 1.0f);
}

void vfo_frame(ConsoleActions& app, bool vfo_b, float left, float width) {
    const RadioStatus& r = app.radio_status();
    const bool active = r.vfo_b_active == vfo_b;
    const VfoState& vfo = vfo_b ? r.vfo_b : r.vfo_a;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float top = ImGui::GetCursorScreenPos().y;
    const ImVec2 min(left, top);
    const ImVec2 max(left + width, top + row_height + 2 * margin_y);
    draw->AddRectFilled(min, max, packed(active ? active_fill : idle_fill), 4.0f);
    draw->AddRect(min, max, packed(active ? active_border : idle_border), 4.0f, 0, 1.0f);

    const float middle = top + margin_y + row_height * 0.5f;
    float x = left + margin_x;
    status_lamp(ImVec2(x, middle - 6.0f), active);
    x += 12.0f + gap;

    const auto put = [&](TextLook look, Rgb colour, const std::string& text) {
        const ImVec2 size = look_text_size(app, look, text.c_str());
        draw_look_text(app, look, ImVec2(x, middle - size.y * 0.5f), colour, text.c_str());
        x += size.x + gap;
    };
    put({FontFace::Bold, 12.0f}, active ? title_active : muted_grey, vfo_b ? "VFO B" : "VFO A");
    put({FontFace::Bold, 13.0f}, frequency_white, grouped_frequency(vfo.frequency_hz) + " MHz");
    put({FontFace::Regular, 10.0f}, muted_grey,
        "[" + std::string(mode_name(vfo.mode)) + " / FIL" + std::to_string(vfo.filter) + "]");

    const float right = left + width - margin_x;
    if (active) {
        const TextLook look{FontFace::Regular, 10.0f};
        const ImVec2 size = look_text_size(app, look, "actif");
        draw_look_text(app, look, ImVec2(right - size.x, middle - size.y * 0.5f), active_word,
                       "actif");
        ImGui::Dummy(ImVec2(width, max.y - top));
    } else {
        ImGui::SetCursorScreenPos(ImVec2(right - activate_size.x, middle - activate_size.y * 0.5f));
        if (bevel_button(app, vfo_b ? "Activer##b" : "Activer##a",
                         {activate_size.x, activate_size.y}, false))
            select_vfo(app, vfo_b);
        ImGui::SetCursorScreenPos(ImVec2(left, max.y));
        ImGui::Dummy(ImVec2(width, 0.0f));
    }
}
} // namespace

void show_vfo_frames(ConsoleActions& app, float left, float width) {
    vfo_frame(app, false, left, width);
    ImGui::Dummy(ImVec2(0.0f, std::max(0.0f, 4.0f - ImGui::GetStyle().ItemSpacing.y)));
    vfo_frame(app, true, left, width);
}

} // namespace kovarel
