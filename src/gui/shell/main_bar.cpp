#include "gui/shell/main_bar.h"

#include <algorithm>
#include <string>
#include <string_view>

#include <imgui.h>
#include <imgui_internal.h>

#include "gui/app/link_status.h"
#include "gui/app/shortened_text.h"
#include "gui/app/window_frame.h"
#include "gui/shell/console_shell.h"
#include "gui/widgets/bevel_button.h"
#include "gui/widgets/panel.h"
#include "platform/version.h"

namespace kovarel {

namespace {
constexpr float bar_margin = 8.0f;
constexpr float button_height = 22.0f;
constexpr float recentre_button_width = 90.0f;
constexpr float power_button_width = 85.0f;
constexpr float top_panel_height = std::max(20.0f, button_height + 2 * bar_margin);

ImVec4 colour(int r, int g, int b, int a = 255) {
    return ImVec4(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

void vertical_separator() {
    ImGui::SameLine();
    ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
    ImGui::SameLine();
}

// The lamp's halo is the dot's own hue at alpha 40. The renderer blends straight alpha
// (colour x alpha over the background), so the hue is given as is: its premultiplied form
// (0, 99, 47) would be darkened a second time and vanish into the bar.
void link_lamp(bool green) {
    const ImVec2 corner = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(14.0f, 14.0f));
    const ImVec2 centre(corner.x + 7.0f, corner.y + 7.0f);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddCircleFilled(centre, 6.5f,
                          green ? IM_COL32(0, 230, 118, 40) : IM_COL32(229, 57, 53, 40));
    draw->AddCircleFilled(centre, 4.0f,
                          green ? IM_COL32(0, 230, 118, 255) : IM_COL32(229, 57, 53, 255));
    draw->AddCircle(centre, 4.0f, IM_COL32(30, 30, 35, 255), 0, 1.0f);
}
} // namespace

void show_main_bar(ConsoleShell& app, ViewportHost& host) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    begin_panel("##main_bar", ImVec2(0, 0), ImVec2(display.x, top_panel_height), colour(20, 20, 25),
                ImVec2(bar_margin, bar_margin));

    FloatingWindowState& menu = app.desktop.window(WindowId::Menu);
    if (bevel_button(app, menu_button_label, {130.0f, button_height}, menu.shown))
        toggle_menu_window(app.desktop);
    vertical_separator();

    const float text_offset = (button_height - ImGui::GetTextLineHeight()) * 0.5f;
    ImGui::SetCursorPosY(bar_margin + text_offset);
    // Dimmer than the link text, yet read (an operator quotes it): 5.4:1 on the bar.
    ImGui::TextColored(colour(140, 140, 140), "v%s", version_text().c_str());
    vertical_separator();

    // The buttons' row, laid out from the right end: the rightmost is placed first.
    const bool link_up = app.connection.link_up;
    const char* link_button = link_up ? disconnect_label : connect_label;
    const float gap = ImGui::GetStyle().ItemSpacing.x;
    const float link_width =
        ImGui::CalcTextSize(link_button).x + 2.0f * ImGui::GetStyle().FramePadding.x;
    const float link_x = display.x - bar_margin - link_width;
    const float recentre_x = link_x - 2.0f * gap - 1.0f - recentre_button_width;
    const float power_x = recentre_x - 2.0f * gap - 1.0f - power_button_width;

    ImGui::SetCursorPosY(bar_margin + (button_height - 14.0f) * 0.5f);
    link_lamp(link_lamp_green(app));
    const bool lamp_hovered = ImGui::IsItemHovered();
    ImGui::SameLine(0.0f, 2.0f);
    const LinkStatusText status = link_status_text(app);
    ImGui::SetCursorPosY(bar_margin + text_offset);
    // A long port name is shortened to the room left before the buttons, never drawn under
    // them; the whole text is the tooltip of the shortened one.
    const float status_room = power_x - gap - ImGui::GetCursorPosX();
    const std::string shown =
        shortened_to_width(status.text, status_room, [](std::string_view text) {
            return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x;
        });
    ImGui::TextColored(colour(status.colour.r, status.colour.g, status.colour.b), "%s",
                       shown.c_str());
    const bool text_hovered = ImGui::IsItemHovered();
    if (text_hovered && shown != status.text)
        ImGui::SetTooltip("%s", status.text.c_str());
    else if ((lamp_hovered || text_hovered) && !app.message.empty())
        ImGui::SetTooltip("%s", app.message.c_str());
    const ImVec2 origin = ImGui::GetWindowPos();

    auto place = [&](float x) { ImGui::SetCursorPos(ImVec2(x, bar_margin)); };
    auto separator_before = [&](float x) {
        const float line_x = origin.x + x - gap - 0.5f;
        ImGui::GetWindowDrawList()->AddLine(ImVec2(line_x, origin.y + bar_margin),
                                            ImVec2(line_x, origin.y + bar_margin + button_height),
                                            ImGui::GetColorU32(ImGuiCol_Separator));
    };

    place(link_x);
    if (ImGui::Button(link_button, ImVec2(link_width, button_height))) {
        if (link_up)
            app.disconnect_from_bar();
        else
            app.connect_from_bar(host);
    }
    separator_before(link_x);
    place(recentre_x);
    if (bevel_button(app, recentre_button_label, {recentre_button_width, button_height}, false))
        app.recentre_windows();
    separator_before(recentre_x);
    place(power_x);
    if (transceiver_on_line(app)) {
        if (bevel_button(app, power_off_label, {power_button_width, button_height}, true))
            app.power_off();
    } else if (bevel_button(app, power_on_label, {power_button_width, button_height}, false)) {
        app.power_on(host);
    }

    end_panel();
}

void show_desktop_label() {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const ImVec2 size(display.x, std::max(0.0f, display.y - top_panel_height));
    begin_panel("##desktop", ImVec2(0, top_panel_height), size, colour(15, 15, 20), ImVec2(0, 0));
    // The main window is usually just the bar: the label shows only where it fits whole.
    const ImVec2 text = ImGui::CalcTextSize(desktop_label);
    if (text.x <= size.x && text.y <= size.y) {
        ImGui::SetCursorPos(ImVec2((size.x - text.x) * 0.5f, (size.y - text.y) * 0.5f));
        ImGui::TextColored(colour(38, 38, 43), "%s", desktop_label);
    }
    end_panel();
}

} // namespace kovarel
