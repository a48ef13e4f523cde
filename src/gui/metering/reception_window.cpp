// The reception and metering window, top to bottom: the receiver's selectors and switches,
// the meters, and the button of the gains window. Meter scaling and the switch rules live
// beside it, free of ImGui.
#include <algorithm>
#include <array>
#include <string>

#include <imgui.h>

#include "gui/app/console_actions.h"
#include "gui/metering/metering_windows.h"
#include "gui/metering/reception_actions.h"
#include "gui/metering/reception_window_parts.h"
#include "gui/widgets/apply_theme.h"
#include "gui/widgets/bevel_button.h"
#include "gui/widgets/panel_widgets.h"

namespace kovarel {

namespace {
constexpr float row_label_width = 54.0f;
constexpr float control_height = 22.0f;

struct Choice {
    const char* label;
    std::uint8_t value;
};
using ChoiceRow = std::array<Choice, 3>;
constexpr ChoiceRow filters{{{"FIL1", 1}, {"FIL2", 2}, {"FIL3", 3}}};
constexpr ChoiceRow preamps{{{"OFF", 0}, {"AMP1", 1}, {"AMP2", 2}}};
constexpr ChoiceRow agcs{{{"FAST", 1}, {"MID", 2}, {"SLOW", 3}}};

void space(float points) {
    ImGui::Dummy(ImVec2(0.0f, std::max(points, 0.0f)));
}

// A separator as wide as the group, not the window.
void group_separator(float width) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddLine(at, ImVec2(at.x + width, at.y),
                                        ImGui::GetColorU32(ImGuiCol_Separator));
    ImGui::Dummy(ImVec2(width, 1.0f));
}

void heading(const ConsoleActions& app, const char* text) {
    look_text(app, {FontFace::Bold, default_font_size}, current_palette().text.heading, text);
}

template <class Choose>
void selector_row(ConsoleActions& app, const char* label, const ChoiceRow& choices,
                  std::uint8_t current, float width, Choose choose) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const TextLook look{FontFace::Regular, 11.0f};
    const ImVec2 text = look_text_size(app, look, label);
    draw_look_text(app, look, ImVec2(at.x, at.y + (control_height - text.y) * 0.5f),
                   theme_text_colour(), label);
    ImGui::Dummy(ImVec2(row_label_width, control_height));
    const float button = std::max((width - row_label_width - 12.0f) / 3.0f - 2.0f, 10.0f);
    for (const Choice& c : choices) {
        ImGui::SameLine();
        if (bevel_button(app, c.label, {button, control_height}, current == c.value))
            choose(app, c.value);
    }
}

void reception_group(ConsoleActions& app, float width) {
    FramedGroup group(width);
    const float w = group.inner_width();
    heading(app, "FILTRES & RÉCEPTION");
    space(8.0f);
    const RadioStatus& r = app.radio_status();
    selector_row(app, "Filtre:", filters, r.filter, w, choose_filter);
    space(6.0f - ImGui::GetStyle().ItemSpacing.y);
    const auto chooser = [](Control control) {
        return
            [control](ConsoleActions& a, std::uint8_t value) { choose_control(a, control, value); };
    };
    selector_row(app, "P.AMP:", preamps, r.controls[Control::Preamp], w, chooser(Control::Preamp));
    space(6.0f - ImGui::GetStyle().ItemSpacing.y);
    selector_row(app, "AGC:", agcs, r.controls[Control::Agc], w, chooser(Control::Agc));
    space(8.0f);
    group_separator(w);
    space(8.0f);
    const float half = std::max((w - 6.0f) / 2.0f - 2.0f, 10.0f);
    for (std::size_t i = 0; i < reception_switches.size(); ++i) {
        const ReceptionSwitchRow& s = reception_switches[i];
        if (i % 2 == 1) ImGui::SameLine(0.0f, 6.0f);
        if (bevel_button(app, s.label, {half, control_height}, reception_switch_on(app, s.control)))
            toggle_reception_switch(app, s.control);
    }
}

void metering_group(ConsoleActions& app, float width) {
    FramedGroup group(width);
    heading(app, "MÉTROLOGIE");
    space(6.0f);
    bool first = true;
    for (const MeterScale& scale : shown_meters(app.radio_status().transmitting)) {
        if (!first) space(6.0f);
        first = false;
        bar_meter(app, scale, app.radio_status().meters[scale.meter], group.inner_width());
    }
}
} // namespace

void show_reception_content(ConsoleActions& app, bool& gains_window_shown) {
    const float width = std::max(ImGui::GetContentRegionAvail().x, 0.0f);
    reception_group(app, width);
    space(10.0f);
    metering_group(app, width);
    space(10.0f);
    if (bevel_button(app, "REGLAGES GAINS & PUISSANCE", {std::max(width, 1.0f), 26.0f},
                     gains_window_shown))
        toggle_gains_window(gains_window_shown);
}

} // namespace kovarel
