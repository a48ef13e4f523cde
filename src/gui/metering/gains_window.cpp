// The gains and levels window: one slider per level, in the order of level_sliders. A slider
// sends its level in every frame in which dragging changes it.
#include <algorithm>
#include <string>

#include <imgui.h>

#include "gui/app/console_actions.h"
#include "gui/metering/level_sliders.h"
#include "gui/metering/metering_windows.h"
#include "gui/widgets/apply_theme.h"
#include "gui/widgets/panel_widgets.h"

namespace kovarel {

namespace {
constexpr float track_height = 14.0f;
constexpr TextLook header_look{FontFace::Bold, 11.0f};
constexpr Rgb track_fill{15, 15, 18};
constexpr Rgb track_border{45, 45, 50};
constexpr int highlight_alpha = 30; // white, straight alpha, over the filled part's top
constexpr Rgb handle_fill{180, 180, 185};
constexpr Rgb handle_border{50, 50, 55};
constexpr Rgb handle_line{30, 30, 35};

void level_slider(ConsoleActions& app, const LevelSlider& slider, float width) {
    std::uint8_t value = app.radio_status().controls[slider.control];
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const std::string percent = level_percent(value);
    const ImVec2 percent_size = look_text_size(app, header_look, percent.c_str());
    look_text(app, header_look, theme_text_colour(), slider.label);
    draw_look_text(app, header_look, ImVec2(top.x + width - percent_size.x, top.y),
                   current_palette().text.strong_text, percent.c_str());
    ImGui::Dummy(ImVec2(0.0f, std::max(2.0f - ImGui::GetStyle().ItemSpacing.y, 0.0f)));

    const std::string id = std::string("##level_") + slider.label;
    const Sensed track = sensing_area(id.c_str(), ImVec2(std::max(width, 1.0f), track_height),
                                      ImGuiMouseCursor_Hand);
    const float left = track.rect.Min.x;
    const float track_width = track.rect.GetWidth();
    if ((track.clicked || track.held) && ImGui::IsMousePosValid())
        if (const std::optional<std::uint8_t> at =
                level_at(ImGui::GetIO().MousePos.x, left, track_width))
            if (change_level(app, slider.control, *at)) value = *at;

    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 min = track.rect.Min;
    const ImVec2 max = track.rect.Max;
    draw->AddRectFilled(min, max, packed(track_fill), 3.0f);
    draw->AddRect(min, max, packed(track_border), 3.0f, 0, 1.0f);
    const float p = level_position(value, left, track_width);
    if (value > 0) {
        draw->AddRectFilled(min, ImVec2(p, max.y), packed(slider.accent), 3.0f);
        draw->AddRectFilled(min, ImVec2(p, min.y + 4.0f), packed({255, 255, 255}, highlight_alpha),
                            1.0f);
    }
    const ImVec2 handle_min(std::max(p - 4.0f, min.x - 2.0f), min.y - 2.0f);
    const ImVec2 handle_max(std::min(p + 4.0f, max.x + 2.0f), max.y + 2.0f);
    draw->AddRectFilled(handle_min, handle_max, packed(handle_fill), 2.0f);
    draw->AddRect(handle_min, handle_max, packed(handle_border), 2.0f, 0, 1.0f);
    draw->AddLine(ImVec2(p, handle_min.y + 1.0f), ImVec2(p, handle_max.y - 1.0f),
                  packed(handle_line), 1.5f);
    if (track.hovered || track.held)
        draw->AddRect(min, max, packed({255, 255, 255}), 3.0f, 0, 1.0f);
}
} // namespace

void show_gains_content(ConsoleActions& app) {
    const float width = std::max(ImGui::GetContentRegionAvail().x, 0.0f);
    bool first = true;
    for (const LevelSlider& slider : level_sliders) {
        if (!first)
            ImGui::Dummy(ImVec2(0.0f, std::max(8.0f - ImGui::GetStyle().ItemSpacing.y, 0.0f)));
        first = false;
        level_slider(app, slider, width);
    }
}

} // namespace kovarel
