#include "gui/widgets/apply_theme.h"

#include <imgui.h>

namespace kovarel {

namespace {
ImVec4 colour(Rgb rgb) {
    return ImVec4(rgb.r / 255.0f, rgb.g / 255.0f, rgb.b / 255.0f, 1.0f);
}
} // namespace

void apply_theme(Theme theme) {
    const ThemePalette& p = theme_palette(theme);
    ImGuiStyle style;
    if (p.light_base)
        ImGui::StyleColorsLight(&style);
    else
        ImGui::StyleColorsDark(&style);
    ImVec4* c = style.Colors;

    style.WindowRounding = p.window_rounding;
    c[ImGuiCol_PopupBg] = colour(p.window_background);
    c[ImGuiCol_WindowBg] = colour(p.panel_background);
    c[ImGuiCol_ChildBg] = colour(p.static_background);
    c[ImGuiCol_Border] = colour(p.static_outline.colour);
    c[ImGuiCol_Separator] = colour(p.static_outline.colour);
    style.ChildBorderSize = p.static_outline.width;
    c[ImGuiCol_Text] = colour(p.static_text ? p.static_text->colour : p.idle_text.colour);
    c[ImGuiCol_FrameBg] = colour(p.idle_background);
    c[ImGuiCol_Button] = colour(p.idle_background);
    c[ImGuiCol_FrameBgHovered] = colour(p.hovered_background);
    c[ImGuiCol_ButtonHovered] = colour(p.hovered_background);
    c[ImGuiCol_HeaderHovered] = colour(p.hovered_background);
    c[ImGuiCol_FrameBgActive] = colour(p.pressed_background);
    c[ImGuiCol_ButtonActive] = colour(p.pressed_background);
    c[ImGuiCol_HeaderActive] = colour(p.pressed_background);
    c[ImGuiCol_Header] = colour(p.selection_background);
    c[ImGuiCol_TextSelectedBg] = colour(p.selection_background);
    c[ImGuiCol_NavHighlight] = colour(p.selection_outline.colour);
    if (p.text.hint) c[ImGuiCol_TextDisabled] = colour(*p.text.hint);

    ImGui::GetStyle() = style;
    // The bevelled buttons read the pressed and idle text colours, which ImGui has no slot for.
    ImGui::GetIO().UserData = const_cast<ThemePalette*>(&p);
}

void push_selection_look() {
    const ThemePalette& p = current_palette();
    ImGui::PushStyleColor(ImGuiCol_Text, colour(p.selection_outline.colour));
    ImGui::PushStyleColor(ImGuiCol_Header, colour(p.selection_background));
    ImGui::PushStyleColor(ImGuiCol_HeaderHovered, colour(p.pressed_background));
    ImGui::PushStyleColor(ImGuiCol_HeaderActive, colour(p.pressed_background));
}

void pop_selection_look() {
    ImGui::PopStyleColor(4);
}

const ThemePalette& current_palette() {
    const void* applied = ImGui::GetIO().UserData;
    return applied ? *static_cast<const ThemePalette*>(applied) : theme_palette(Theme::Dark);
}

} // namespace kovarel
