// The station clock: UTC and French legal time, recomputed every frame it is drawn.
#include <chrono>
#include <string>

#include <imgui.h>

#include "gui/app/station_clock.h"
#include "gui/shell/console_shell.h"
#include "gui/shell/shell_windows.h"
#include "gui/widgets/text_style.h"

namespace kovarel {

namespace {
void time_row(const ConsoleShell& app, const char* label, const std::string& time, Rgb label_colour,
              Rgb time_colour) {
    {
        FontScope big(app, FontFace::Regular, 16.0f);
        ImGui::AlignTextToFramePadding();
        ImGui::TextColored(rgb_colour(label_colour), "%s", label);
    }
    ImGui::SameLine();
    FontScope digits(app, FontFace::Mono, 22.0f);
    ImGui::TextColored(rgb_colour(time_colour), "%s", time.c_str());
}
} // namespace

void show_clock_content(ConsoleShell& app) {
    const std::int64_t seconds = app.services().utc_seconds ? app.services().utc_seconds() : 0;
    const StationTime t = station_time(seconds);
    const ThemePalette& palette = theme_palette(app.desktop.theme);

    ImGui::Dummy(ImVec2(0.0f, 8.0f));
    time_row(app, "UTC :", time_text(t.utc), palette.clock_labels, palette.clock_utc_time);
    ImGui::TextColored(rgb_colour(palette.clock_labels), "Date UTC : %s", date_text(t.utc).c_str());
    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    time_row(app, t.summer ? "CEST (UTC+2) :" : "CET (UTC+1) :", time_text(t.local),
             palette.clock_labels, palette.clock_local_time);
    ImGui::TextColored(rgb_colour(palette.clock_labels), "Date Locale : %s",
                       date_text(t.local).c_str());
}

void finish_clock_window(ConsoleShell&, ViewportHost& host) {
    // The wall clock's own second, not the frame's: the figures turn when the second does.
    using namespace std::chrono;
    const auto into_second =
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()) % seconds(1);
    host.request_redraw_after(seconds(1) - into_second + milliseconds(5));
}

} // namespace kovarel
