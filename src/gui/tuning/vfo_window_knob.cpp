// The VFO window's tuning knob: a dimpled disc turned by dragging across it.
#include <cmath>

#include <imgui.h>

#include "gui/app/console_actions.h"
#include "gui/tuning/tuning_state.h"
#include "gui/tuning/vfo_tuning.h"
#include "gui/tuning/vfo_window_parts.h"
#include "gui/widgets/panel_widgets.h"

namespace kovarel {

namespace {
const ImVec2 knob_area{120.0f, 100.0f};
constexpr float dimple_distance = 33.0f;
} // namespace

void show_tuning_knob(TuningState& tuning, ConsoleActions& app, float left, float width) {
    centre_next(left, width, knob_area.x);
    const Sensed knob = sensing_area("##tuning_knob", knob_area, ImGuiMouseCursor_Hand);
    if (knob.held) {
        const ImVec2 delta = ImGui::GetIO().MouseDelta;
        drag_knob(tuning, app, delta.x, delta.y);
    }

    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 c = knob.rect.GetCenter();
    draw->AddCircleFilled(c, 50.0f, packed({15, 15, 18}), 48);
    draw->AddCircleFilled(c, 48.0f, packed({45, 45, 48}), 48);
    draw->AddCircle(c, 44.0f, packed({30, 30, 35}), 48, 1.5f);
    draw->AddCircle(c, 40.0f, packed({55, 55, 58}), 48, 1.0f);
    draw->AddCircleFilled(c, 38.0f, packed({25, 25, 28}), 48);
    const ImVec2 dimple(c.x + dimple_distance * std::cos(tuning.knob_angle),
                        c.y + dimple_distance * std::sin(tuning.knob_angle));
    draw->AddCircleFilled(dimple, 7.0f, packed({10, 10, 12}), 24);
    draw->AddCircle(dimple, 7.0f, packed({85, 85, 90}), 24, 1.5f);
}

} // namespace kovarel
