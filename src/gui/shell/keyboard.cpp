#include "gui/shell/keyboard.h"

#include <imgui.h>
#include <imgui_internal.h>

#include "gui/app/console_app.h"

namespace kovarel {

bool text_field_has_focus() {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    const bool editing = g.ActiveId != 0 && g.ActiveId == g.InputTextState.ID;
    return editing || ImGui::GetIO().WantTextInput;
}

SpaceBarKeys read_space_bar_keys() {
    const int space = ImGui::GetKeyIndex(ImGuiKey_Space);
    return {ImGui::IsKeyPressed(space, false), ImGui::IsKeyReleased(space), text_field_has_focus(),
            ImGui::IsKeyDown(space)};
}

void apply_space_bar(ConsoleApp& app, bool window_active, ViewportHost& host) {
    apply_space_bar(app, SpaceBarWindow::Main, window_active, host);
}

void apply_space_bar(ConsoleApp& app, SpaceBarWindow window, bool window_active,
                     ViewportHost& host) {
    app.apply_space_bar(read_space_bar_keys(), window, window_active, host);
}

} // namespace kovarel
