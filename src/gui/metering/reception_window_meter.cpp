// The bar meter and the framed group of the reception window.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <imgui.h>

#include "gui/app/console_actions.h"
#include "gui/metering/reception_window_parts.h"
#include "gui/metering/rounded_bar.h"
#include "gui/widgets/apply_theme.h"
#include "gui/widgets/panel_widgets.h"

namespace kovarel {

namespace {
constexpr float group_margin = 8.0f;
constexpr float bar_height = 14.0f;
constexpr Rgb bar_fill{18, 18, 22};
constexpr TextLook header_look{FontFace::Bold, 11.0f};

// The bar's rounded frame and dark inside, as rectangles on whole pixels (rounded_bar.h); a bar
// too small for that keeps the toolkit's rounded shapes.
void rounded_bar(ImDrawList* draw, ImVec2 min, ImVec2 max, ImU32 fill, ImU32 outline) {
    const PixelBox box{static_cast<int>(std::lround(min.x)), static_cast<int>(std::lround(min.y)),
                       static_cast<int>(std::lround(max.x)), static_cast<int>(std::lround(max.y))};
    const RoundedBarPieces pieces = rounded_bar_pieces(box);
    if (pieces.outline.empty()) {
        draw->AddRectFilled(min, max, fill, 4.0f);
        draw->AddRect(min, max, outline, 4.0f, 0, 1.0f);
        return;
    }
    for (const auto& [boxes, colour] : {std::pair{&pieces.fill, fill}, {&pieces.outline, outline}})
        for (const PixelBox& piece : *boxes)
            draw->AddRectFilled(ImVec2(static_cast<float>(piece.x0), static_cast<float>(piece.y0)),
                                ImVec2(static_cast<float>(piece.x1), static_cast<float>(piece.y1)),
                                colour);
}
} // namespace

FramedGroup::FramedGroup(float width)
    : top_left_(ImGui::GetCursorScreenPos()), width_(width),
      inner_width_(std::max(width - 2 * group_margin, 0.0f)) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->ChannelsSplit(2);
    draw->ChannelsSetCurrent(1);
    ImGui::SetCursorScreenPos(ImVec2(top_left_.x + group_margin, top_left_.y + group_margin));
    ImGui::BeginGroup();
}

FramedGroup::~FramedGroup() {
    ImGui::EndGroup();
    const float bottom = ImGui::GetItemRectMax().y + group_margin;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->ChannelsSetCurrent(0);
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 max(top_left_.x + width_, bottom);
    draw->AddRectFilled(top_left_, max, ImGui::GetColorU32(style.Colors[ImGuiCol_ChildBg]), 4.0f);
    draw->AddRect(top_left_, max, ImGui::GetColorU32(style.Colors[ImGuiCol_Border]), 4.0f, 0,
                  std::max(style.ChildBorderSize, 1.0f));
    draw->ChannelsMerge();
    ImGui::SetCursorScreenPos(ImVec2(top_left_.x, bottom));
    ImGui::Dummy(ImVec2(width_, 0.0f));
}

void bar_meter(const ConsoleActions& app, const MeterScale& scale, std::uint8_t raw, float width) {
    const std::string reading = meter_reading(scale.meter, raw);
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const ImVec2 reading_size = look_text_size(app, header_look, reading.c_str());
    look_text(app, header_look, theme_text_colour(), scale.title);
    // The reading is text read at a glance: a text role's colour, readable on every theme's
    // panel; the meter's hue stays on its bar.
    draw_look_text(app, header_look, ImVec2(top.x + width - reading_size.x, top.y),
                   current_palette().text.strong_text, reading.c_str());
    ImGui::Dummy(ImVec2(0.0f, 2.0f - ImGui::GetStyle().ItemSpacing.y * 0.5f));

    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 max(min.x + std::max(width, 0.0f), min.y + bar_height);
    ImGui::Dummy(ImVec2(std::max(width, 0.0f), bar_height));
    ImDrawList* draw = ImGui::GetWindowDrawList();
    rounded_bar(draw, min, max, packed(bar_fill), packed(meter_accent(scale, raw)));
    // Square segments: a software renderer fills each as one rectangle, where a rounded one
    // (a single pixel's rounding, hardly seen) is a dozen triangles, redrawn with every reading.
    const std::size_t lit = lit_segments(raw, scale.full_scale);
    for (std::size_t i = 0; i < meter_segment_count; ++i) {
        const SegmentSpan span = segment_span(i, min.x, max.x - min.x);
        if (span.right <= span.left) continue;
        draw->AddRectFilled(ImVec2(span.left, min.y + 2.0f), ImVec2(span.right, max.y - 2.0f),
                            packed(segment_colour(i, i < lit)));
    }
}

} // namespace kovarel
