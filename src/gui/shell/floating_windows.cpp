#include "gui/shell/floating_windows.h"

#include <array>
#include <string>

#include <imgui.h>

#include "gui/app/window_frame.h"
#include "gui/cw_keyer/cw_keyer_windows.h"
#include "gui/keyer/keyer_windows.h"
#include "gui/metering/metering_windows.h"
#include "gui/scope/scope_windows.h"
#include "gui/shell/console_shell.h"
#include "gui/shell/keyboard.h"
#include "gui/shell/shell_windows.h"
#include "gui/station/station_windows.h"
#include "gui/tuning/tuning_windows.h"
#include "gui/widgets/apply_theme.h"
#include "gui/widgets/panel.h"

namespace kovarel {

namespace {

// What each window of the catalogue draws inside its panel, and what it does with the host
// before its native window is shown and after its content is drawn (inside its ImGui context).
// `input_stays_inside`: what the operator does in it changes, of what other windows show, only
// the shared state the shell compares (SharedShown): the window takes its own record and the
// console's actions, nothing of another feature's.
struct WindowDrawing {
    WindowId id;
    void (*draw)(ConsoleShell&);
    void (*before)(ConsoleShell&, ViewportHost&) = nullptr;
    void (*after)(ConsoleShell&, ViewportHost&) = nullptr;
    bool input_stays_inside = false;
};

// The spectrum's record with what it marks, and the desktop's look.
ScopeWindow scope_window(ConsoleShell& shell) {
    return {shell.scope,
            shell.station,
            shell.cluster.spots,
            shell.station_log.worked,
            shell,
            shell.window_look(WindowId::Scope)};
}

// Each row hands the window its feature's record and the console's actions, never the shell.
constexpr std::array<WindowDrawing, window_count> window_drawings{{
    {WindowId::Vfo,
     [](ConsoleShell& s) { show_vfo_content(s.tuning, s, s.window_look(WindowId::Vfo)); }, nullptr,
     [](ConsoleShell& s, ViewportHost& host) {
         // The space bar keys the transmitter while this window has the focus or the pointer.
         apply_space_bar(s, SpaceBarWindow::Vfo,
                         s.window_look(WindowId::Vfo).focused || pointer_over_display(), host);
         finish_vfo_window(s.tuning, s, host);
     },
     true},
    {WindowId::Mid,
     [](ConsoleShell& s) { show_reception_content(s, s.desktop.window(WindowId::Gains).shown); },
     nullptr, nullptr, true},
    {WindowId::Right,
     [](ConsoleShell& s) { show_bands_content(s.station, s.cluster, s.station_log.worked, s); }},
    {WindowId::Scope, [](ConsoleShell& s) { show_scope_content(scope_window(s)); },
     [](ConsoleShell& s, ViewportHost& host) { prepare_scope_window(scope_window(s), host); }},
    {WindowId::Keyer,
     [](ConsoleShell& s) { show_keyer_content(s.keyer, s, s.window_look(WindowId::Keyer)); }},
    {WindowId::Clock, show_clock_content, nullptr, finish_clock_window},
    {WindowId::Menu, show_menu_content},
    {WindowId::MemManager,
     [](ConsoleShell& s) { show_memory_manager_content(s.station, s, s.desktop.theme); }},
    {WindowId::Config, show_config_content, nullptr, finish_config_window},
    {WindowId::Wiki, show_wiki_content},
    {WindowId::Csv, [](ConsoleShell& s) { show_csv_content(s.station, s); }},
    {WindowId::Gains, [](ConsoleShell& s) { show_gains_content(s); }, nullptr, nullptr, true},
    {WindowId::StationLog, [](ConsoleShell& s) { show_station_log_content(s.station_log, s); }},
    {WindowId::CwKeyer,
     [](ConsoleShell& s) {
         show_cw_keyer_content(s.cw_keyer, s, s.window_look(WindowId::CwKeyer));
     }},
}};

constexpr bool drawings_in_id_order() {
    for (std::size_t i = 0; i < window_drawings.size(); ++i)
        if (static_cast<std::size_t>(window_drawings[i].id) != i) return false;
    return true;
}
static_assert(drawings_in_id_order(), "one drawing per catalogue row, in the same order");

// The whole native window is one panel in the theme's panel colour, which the host clears the
// window with (the window's request names it); the window's content (drawn by its own panel's
// function) goes inside.
void draw_window_panel(ConsoleShell& app, WindowId id) {
    apply_theme(app.desktop.theme);
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    begin_panel("##window_panel", ImVec2(0, 0), display,
                ImGui::GetStyle().Colors[ImGuiCol_WindowBg], ImGui::GetStyle().WindowPadding,
                ImGuiWindowFlags_NoBackground);
    window_drawings[window_index(id)].draw(app);
    end_panel();
}

// Whether the operator acts in the window's frame being built (a button held or let go, the
// wheel, a key, text typed), rather than only moving the pointer over it.
bool acting(const ImGuiIO& io) {
    if (ImGui::IsAnyMouseDown() || io.MouseWheel != 0.0f || io.MouseWheelH != 0.0f ||
        !io.InputQueueCharacters.empty())
        return true;
    for (const bool released : io.MouseReleased)
        if (released) return true;
    for (const bool down : io.KeysDown)
        if (down) return true;
    return false;
}

// Builds the window; returns whether the operator acted in it.
bool show_window(ConsoleShell& app, ViewportHost& host, WindowId id) {
    const WindowDrawing& drawing = window_drawings[window_index(id)];
    if (drawing.before) drawing.before(app, host);
    bool acted = false;
    const ViewportState state = host.show_viewport(window_request(app, id), [&] {
        draw_window_panel(app, id);
        if (drawing.after) drawing.after(app, host);
        acted = acting(ImGui::GetIO());
    });
    follow_floating_window(app, id, state);
    return acted;
}

// What any window may show of the state the windows share: input to one window that changes it
// builds the others.
struct SharedShown {
    RadioStatus radio;
    std::string message;
    Theme theme = Theme::Dark;
    std::array<bool, window_count> shown{};
    bool transceiver_on = false;
    friend bool operator==(const SharedShown&, const SharedShown&) = default;
};

SharedShown shared_shown(const ConsoleShell& app) {
    SharedShown shown{app.radio, app.message, app.desktop.theme, {}, app.connection.transceiver_on};
    for (std::size_t i = 0; i < window_count; ++i)
        shown.shown[i] = app.desktop.window(static_cast<WindowId>(i)).shown;
    return shown;
}
// Whether the window's frame is built in this frame: always, unless the frame was brought by
// streamed reports and input to floating windows alone, and the window shows none of those
// reports and has no input. A window still being placed or settled is always built, as it
// follows its geometry frame by frame.
bool window_built(const ConsoleShell& app, const ViewportHost& host, WindowId id) {
    const WindowEntry& entry = window_entry(id);
    const FloatingWindowState& window = app.desktop.window(id);
    return app.frame_reach.everything || (entry.streams & app.frame_reach.streams) != 0 ||
           entry.settle_frames > 0 || (entry.remembers_geometry && !window.placed) ||
           host.has_input(std::string(entry.name));
}

// After a window with input was built: what it changed that others show builds every window
// after it in this frame and, when some came before it (kept, or built from the state as it
// was), every window in the next.
void follow_input(ConsoleShell& app, ViewportHost& host, WindowId id, bool acted,
                  const SharedShown& before, bool others_earlier) {
    const bool reaches_others = acted && !window_drawings[window_index(id)].input_stays_inside;
    if (!reaches_others && shared_shown(app) == before) return;
    app.frame_reach.everything = true;
    if (!others_earlier) return;
    app.frame_reach.everything_next = true;
    host.request_redraw();
}
} // namespace

void show_floating_windows(ConsoleShell& app, ViewportHost& host) {
    app.frame_reach.everything_next = false;
    const bool partial = !app.frame_reach.everything;
    const SharedShown before = partial ? shared_shown(app) : SharedShown{};
    bool others_earlier = false;
    for (WindowId id : window_draw_order()) {
        FloatingWindowState& window = app.desktop.window(id);
        if (window_entry(id).settle_frames > 0 && !window.shown) {
            app.desktop.menu_frames = 0;
            window.placed = false;
        }
        if (!window.shown) continue;
        const std::string name(window_entry(id).name);
        if (!window_built(app, host, id) && host.keep_viewport(name)) {
            others_earlier = true;
            continue;
        }
        const bool with_input = !app.frame_reach.everything && host.has_input(name);
        const bool acted = show_window(app, host, id);
        if (with_input) follow_input(app, host, id, acted, before, others_earlier);
        others_earlier = true;
    }
}

} // namespace kovarel
