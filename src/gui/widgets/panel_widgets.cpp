#include "gui/widgets/panel_widgets.h"

#include <algorithm>
#include <cmath>

#include <imgui_internal.h>

#include "gui/app/console_actions.h"

namespace kovarel {

Rgb theme_text_colour() {
    const ImVec4 c = ImGui::GetStyle().Colors[ImGuiCol_Text];
    const auto channel = [](float v) { return static_cast<std::uint8_t>(std::lround(v * 255.0f)); };
    return {channel(c.x), channel(c.y), channel(c.z)};
}

ImFont* look_font(const ConsoleActions& app, TextLook look) {
    if (app.services().font)
        if (ImFont* chosen = app.services().font(look.face, look.size)) return chosen;
    return ImGui::GetFont();
}

// Text is measured and drawn at its font's own size, never scaled: the atlas holds every size
// the looks ask for.
ImVec2 look_text_size(const ConsoleActions& app, TextLook look, const char* text) {
    ImFont* font = look_font(app, look);
    return font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, text);
}

void draw_look_text(const ConsoleActions& app, TextLook look, ImVec2 at, Rgb colour,
                    const char* text) {
    ImFont* font = look_font(app, look);
    ImGui::GetWindowDrawList()->AddText(font, font->FontSize, at, packed(colour), text);
}

void look_text(const ConsoleActions& app, TextLook look, Rgb colour, const char* text) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(look_text_size(app, look, text));
    draw_look_text(app, look, at, colour, text);
}

Sensed sensing_area(const char* label, ImVec2 size, ImGuiMouseCursor cursor) {
    Sensed sensed;
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const ImVec2 at = window->DC.CursorPos;
    sensed.rect = ImRect(at, ImVec2(at.x + size.x, at.y + size.y));
    if (window->SkipItems) return sensed;
    const ImGuiID id = window->GetID(label);
    ImGui::ItemSize(sensed.rect);
    if (!ImGui::ItemAdd(sensed.rect, id)) return sensed;
    sensed.clicked = ImGui::ButtonBehavior(sensed.rect, id, &sensed.hovered, &sensed.held);
    if (sensed.hovered || sensed.held) ImGui::SetMouseCursor(cursor);
    ImGuiContext& g = *ImGui::GetCurrentContext();
    IMGUI_TEST_ENGINE_ITEM_INFO(id, label, g.LastItemData.StatusFlags);
    (void)g;
    return sensed;
}

void centre_next(float left, float span, float width) {
    const float offset = std::max((span - width) * 0.5f, 0.0f);
    ImGui::SetCursorScreenPos(ImVec2(left + offset, ImGui::GetCursorScreenPos().y));
}

} // namespace kovarel
