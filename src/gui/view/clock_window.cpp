// The station clock: UTC and French legal time, recomputed every frame it is drawn.
#include <string>

#include <imgui.h>

#include "gui/app/console_app.h"
#include "gui/app/station_clock.h"
#include "gui/view/shell_windows.h"
#include "gui/view/text_style.h"

namespace kovarel {

namespace {
struct ClockColours {
    Rgb utc_time;
    Rgb local_time;
    Rgb labels;
};

ClockColours clock_colours(Theme theme) {
    if (theme == Theme::Light) return {{13, 71, 161}, {46, 125, 50}, {80, 80, 85}};
    return {{100, 200, 255}, {0, 230, 118}, {220, 220, 220}};
}

void time_row(const ConsoleApp& app, const char* label, const std::string& time, Rgb label_colour,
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

void show_clock_content(ConsoleApp& app) {
    const std::int64_t seconds = app.services().utc_seconds ? app.services().utc_seconds() : 0;
    const StationTime t = station_time(seconds);
    const ClockColours colours = clock_colours(app.desktop.theme);

    ImGui::Dummy(ImVec2(0.0f, 8.0f));
    time_row(app, "UTC :", time_text(t.utc), colours.labels, colours.utc_time);
    ImGui::TextColored(rgb_colour(colours.labels), "Date UTC : %s", date_text(t.utc).c_str());
    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    time_row(app, t.summer ? "CEST (UTC+2) :" : "CET (UTC+1) :", time_text(t.local), colours.labels,
             colours.local_time);
    ImGui::TextColored(rgb_colour(colours.labels), "Date Locale : %s", date_text(t.local).c_str());
}

} // namespace kovarel
