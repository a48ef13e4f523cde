#include "gui/station/station_widgets.h"

#include <algorithm>

#include <imgui_internal.h>

#include "gui/widgets/text_style.h"

namespace kovarel {

ImVec4 station_colour(Rgb rgb, int alpha) {
    return ImVec4(rgb.r / 255.0f, rgb.g / 255.0f, rgb.b / 255.0f, alpha / 255.0f);
}

ImVec4 tint_colour(Rgb rgb, int alpha) {
    // The tints are written premultiplied (components may exceed the alpha). Keeping what they
    // add over the background: straight alpha = the largest of the four, colour scaled up.
    const int strongest = std::max({alpha, int{rgb.r}, int{rgb.g}, int{rgb.b}, 1});
    const auto scaled = [&](std::uint8_t c) { return c * 255.0f / strongest / 255.0f; };
    return ImVec4(scaled(rgb.r), scaled(rgb.g), scaled(rgb.b), strongest / 255.0f);
}

ImVec4 tint_colour(const Tint& tint) {
    return tint_colour(tint.premultiplied, tint.alpha);
}

RowLook lit_row_look(const LitRowLook& lit) {
    RowLook look;
    look.fill = tint_colour(lit.fill);
    look.outline = tint_colour(lit.outline);
    return look;
}

void labelled_text(const char* text, Rgb colour) {
    ImGui::TextColored(station_colour(colour), "%s", text);
#ifdef IMGUI_ENABLE_TEST_ENGINE
    ImGuiContext& g = *ImGui::GetCurrentContext();
    const ImGuiID id = ImGui::GetCurrentWindow()->GetID(text);
    IMGUI_TEST_ENGINE_ITEM_ADD(ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax()), id);
    IMGUI_TEST_ENGINE_ITEM_INFO(id, text, 0);
#endif
}

namespace {
constexpr float frame_margin = 6.0f;
}

void begin_framed_group() {
    ImGui::Dummy(ImVec2(0.0f, frame_margin * 0.5f));
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + frame_margin);
    ImGui::BeginGroup();
}

void end_framed_group() {
    ImGui::EndGroup();
    const ImVec2 min(ImGui::GetItemRectMin().x - frame_margin,
                     ImGui::GetItemRectMin().y - frame_margin);
    const ImVec2 max(ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x - 1.0f,
                     ImGui::GetItemRectMax().y + frame_margin);
    ImGui::GetWindowDrawList()->AddRect(min, max, ImGui::GetColorU32(ImGuiCol_Border), 4.0f);
    ImGui::Dummy(ImVec2(0.0f, frame_margin));
}

bool begin_row(const char* label, ImVec2 size, const RowLook& look, ImVec2& start) {
    start = ImGui::GetCursorScreenPos();
    size = ImVec2(std::max(size.x, 1.0f), std::max(size.y, 1.0f)); // never an empty button
    const bool clicked = ImGui::InvisibleButton(label, size, ImGuiButtonFlags_AllowItemOverlap);
#ifdef IMGUI_ENABLE_TEST_ENGINE
    ImGuiContext& g = *ImGui::GetCurrentContext();
    IMGUI_TEST_ENGINE_ITEM_INFO(ImGui::GetItemID(), label, 0);
#endif
    ImGui::SetItemAllowOverlap();
    const bool hovered = ImGui::IsItemHovered();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 end(start.x + size.x, start.y + size.y);
    if (look.fill) draw->AddRectFilled(start, end, ImGui::GetColorU32(*look.fill), look.rounding);
    if (hovered && look.hovered_fill) {
        draw->AddRectFilled(start, end, ImGui::GetColorU32(*look.hovered_fill), look.rounding);
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    }
    if (look.outline)
        draw->AddRect(start, end, ImGui::GetColorU32(*look.outline), look.rounding, 0, 1.0f);
    const float line = ImGui::GetTextLineHeight();
    ImGui::SetCursorScreenPos(ImVec2(start.x + 6.0f, start.y + (size.y - line) * 0.5f));
    return clicked;
}

void end_row(ImVec2 start, ImVec2 size) {
    ImGui::SetCursorScreenPos(ImVec2(start.x, start.y + size.y));
    ImGui::Dummy(ImVec2(0.0f, 0.0f));
}

void row_text(const ConsoleActions& app, const char* text, float size, Rgb colour, bool more) {
    {
        FontScope font(app, FontFace::Regular, size);
        ImGui::TextColored(station_colour(colour), "%s", text);
    }
    if (more) ImGui::SameLine();
}

} // namespace kovarel
