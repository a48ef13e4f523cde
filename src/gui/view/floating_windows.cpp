/*
 * Walks the fixed drawing order once per frame and gives each shown window a viewport of its own.
 * An entry is mapped to its WindowId, its flags are brought up to date, and show_window() hands
 * the host a callback that draws the themed panel and its content. What the host reports back then
 * goes to follow_floating_window(). The gains window leaves this path: it has no WindowId and
 * keeps its own shown flag.
 */
#include "gui/view/floating_windows.h"

#include <imgui.h>

#include "gui/app/console_app.h"
#include "gui/app/window_frame.h"
#include "gui/view/apply_theme.h"
#include "gui/view/panel.h"
#include "gui/view/shell_windows.h"

namespace kovarel {

namespace {

// The whole native window is one panel in the theme's panel colour; the window's content
// (drawn by its own panel's function) goes inside.
void draw_window_panel(Theme theme, const std::function<void()>& content) {
    // Must come before begin_panel(), which takes its fill and margins from the style rebuilt
    // here.
    apply_theme(theme);
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    begin_panel("##window_panel", ImVec2(0, 0), display,
                ImGui::GetStyle().Colors[ImGuiCol_WindowBg], ImGui::GetStyle().WindowPadding);
    if (content) content();
    end_panel();
}

// The content drawn inside a window's panel; none for windows whose panels come later.
std::function<void()> window_content(ConsoleApp& app, WindowId id) {
    switch (id) {
    case WindowId::Menu:
        return [&app] { show_menu_content(app); };
    case WindowId::Config:
        return [&app] { show_config_content(app); };
    case WindowId::Clock:
        return [&app] { show_clock_content(app); };
    case WindowId::Wiki:
        return [&app] { show_wiki_content(app); };
    default:
        // Gives an empty function, which draw_window_panel() tests for, so such a window shows the
        // bare panel.
        return nullptr;
    }
}

void show_window(ConsoleApp& app, ViewportHost& host, WindowId id) {
    const bool vfo = id == WindowId::Vfo;
    // The callback captures `id` and `vfo` by reference, so it is valid only until this function
    // returns.
    const ViewportState state = host.show_viewport(window_request(app, id), [&] {
        draw_window_panel(app.desktop.theme, window_content(app, id));
        if (vfo) {
            // The space bar keys the transmitter while this window has the focus or the pointer.
            app.apply_space_bar(app.vfo_window_focused || pointer_over_display(), host);
        }
    });
    follow_floating_window(app, id, state);
}

// Asks for the same inner size every frame and reads back only the close request.
void show_gains_window(ConsoleApp& app, ViewportHost& host) {
    ViewportRequest request;
    request.id = std::string(gains_window_name);
    request.title = std::string(gains_window_title);
    request.inner_size = gains_window_size;
    const ViewportState state =
        host.show_viewport(request, [&] { draw_window_panel(app.desktop.theme, nullptr); });
    if (state.close_requested) app.desktop.gains_shown = false;
}

// An empty result means the gains window to show_floating_windows(). A new DrawnWindow value
// without a case would reach the last return and be taken for it too.
std::optional<WindowId> geometry_window(DrawnWindow drawn) {
    switch (drawn) {
    case DrawnWindow::Wiki:
        return WindowId::Wiki;
    case DrawnWindow::Config:
        return WindowId::Config;
    case DrawnWindow::MemManager:
        return WindowId::MemManager;
    case DrawnWindow::Csv:
        return WindowId::Csv;
    case DrawnWindow::Gains:
        return std::nullopt;
    case DrawnWindow::Keyer:
        return WindowId::Keyer;
    case DrawnWindow::Menu:
        return WindowId::Menu;
    case DrawnWindow::Vfo:
        return WindowId::Vfo;
    case DrawnWindow::Mid:
        return WindowId::Mid;
    case DrawnWindow::Right:
        return WindowId::Right;
    case DrawnWindow::Scope:
        return WindowId::Scope;
    case DrawnWindow::Clock:
        return WindowId::Clock;
    }
    return std::nullopt;
}
} // namespace

void show_floating_windows(ConsoleApp& app, ViewportHost& host) {
    for (DrawnWindow drawn : window_draw_order) {
        const std::optional<WindowId> id = geometry_window(drawn);
        if (!id) {
            if (app.desktop.gains_shown) show_gains_window(app, host);
            continue;
        }
        // keyer_open is the master here: a change made to `shown` alone is overwritten before it
        // is tested.
        if (*id == WindowId::Keyer) app.desktop.window(WindowId::Keyer).shown = app.keyer_open;
        // Repeated in every frame the menu is hidden, so its next opening starts with a frame
        // count of 0 and counts as not yet placed.
        if (*id == WindowId::Menu && !app.desktop.window(WindowId::Menu).shown) {
            app.desktop.menu_frames = 0;
            app.desktop.window(WindowId::Menu).placed = false;
        }
        if (app.desktop.window(*id).shown) show_window(app, host, *id);
    }
}

} // namespace kovarel
