#include "gui/widgets/bevel_button.h"

#include <imgui.h>
#include <imgui_internal.h>

#include "gui/widgets/apply_theme.h"
#include "gui/widgets/panel_widgets.h"

namespace kovarel {

namespace {
ImU32 rgba(Rgb rgb, int alpha = 255) {
    return IM_COL32(rgb.r, rgb.g, rgb.b, alpha);
}
} // namespace

bool bevel_button(const ConsoleActions& app, const char* label, Vec2f size, bool lit,
                  ButtonActs acts) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems) return false;
    ImGuiContext& g = *ImGui::GetCurrentContext();
    const ImGuiID id = window->GetID(label);
    const ImRect bb(window->DC.CursorPos,
                    ImVec2(window->DC.CursorPos.x + size.x, window->DC.CursorPos.y + size.y));
    ImGui::ItemSize(bb);
    if (!ImGui::ItemAdd(bb, id)) return false;

    bool hovered = false;
    bool held = false;
    const bool clicked = ImGui::ButtonBehavior(
        bb, id, &hovered, &held,
        acts == ButtonActs::OnPress ? static_cast<ImGuiButtonFlags>(ImGuiButtonFlags_PressedOnClick)
                                    : static_cast<ImGuiButtonFlags>(ImGuiButtonFlags_None));
    if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);

    const ThemePalette& palette = current_palette();
    const bool sunken = lit || held;
    ImDrawList* draw = window->DrawList;
    constexpr float radius = 4.0f;

    // Shadow, then the halo of a lit button around the lowered face.
    draw->AddRectFilled(ImVec2(bb.Min.x, bb.Min.y + 1.5f), ImVec2(bb.Max.x, bb.Max.y + 1.5f),
                        IM_COL32(15, 15, 18, 255), radius);
    ImRect face = bb;
    if (sunken) face.Translate(ImVec2(0.0f, 1.0f));
    if (lit)
        draw->AddRectFilled(ImVec2(face.Min.x - 2, face.Min.y - 2),
                            ImVec2(face.Max.x + 2, face.Max.y + 2),
                            rgba(palette.pressed_background, 35), 5.0f);
    draw->AddRectFilled(face.Min, face.Max,
                        rgba(lit ? palette.pressed_background : palette.idle_background), radius);

    // Bevel: top and left edges, dark when sunken, light when raised.
    const ImU32 bevel = sunken ? IM_COL32(10, 10, 12, 255) : IM_COL32(90, 90, 95, 255);
    const float bevel_width = sunken ? 1.2f : 1.0f;
    const ImVec2 corner(face.Min.x + 1, face.Min.y + 1);
    draw->AddLine(corner, ImVec2(face.Max.x - 1, face.Min.y + 1), bevel, bevel_width);
    draw->AddLine(corner, ImVec2(face.Min.x + 1, face.Max.y - 1), bevel, bevel_width);

    draw->AddRect(face.Min, face.Max, IM_COL32(30, 30, 35, 255), radius, 0, 1.0f);
    if (hovered && !lit)
        draw->AddRectFilled(face.Min, face.Max, IM_COL32(255, 255, 255, 15), radius);

    const char* label_end = ImGui::FindRenderedTextEnd(label);
    // Drawn at the size its glyphs were rasterised at: a glyph shrunk or stretched loses
    // whole texel columns on a renderer that samples the atlas without filtering.
    ImFont* font = look_font(app, {FontFace::Regular, bevel_button_text_size});
    const ImVec2 text_size = font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, label, label_end);
    const ImVec2 text_pos(face.Min.x + (face.GetWidth() - text_size.x) * 0.5f,
                          face.Min.y + (face.GetHeight() - text_size.y) * 0.5f);
    const ImU32 text = rgba(lit ? palette.pressed_text.colour : palette.idle_text.colour);
    draw->AddText(font, font->FontSize, text_pos, text, label, label_end);
    if (lit)
        draw->AddText(font, font->FontSize, ImVec2(text_pos.x + 0.5f, text_pos.y), text, label,
                      label_end);

    IMGUI_TEST_ENGINE_ITEM_INFO(id, label, g.LastItemData.StatusFlags);
    (void)g;
    return clicked;
}

} // namespace kovarel
