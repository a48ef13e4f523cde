/*
 * Reads the space bar from the current ImGui context and hands it to the shell's rule, so a call
 * must be made inside the context of the window it names.
 */
#include "gui/shell/keyboard.h"

#include <imgui.h>

#include "gui/shell/console_shell.h"
#include "gui/widgets/text_field_focus.h"

namespace kovarel {

SpaceBarKeys read_space_bar_keys() {
    const int space = ImGui::GetKeyIndex(ImGuiKey_Space);
    // Key repeat is off, so a held bar gives one press.
    return {ImGui::IsKeyPressed(space, false), ImGui::IsKeyReleased(space), text_field_has_focus(),
            ImGui::IsKeyDown(space)};
}

void apply_space_bar(ConsoleShell& shell, bool window_active, ViewportHost& host) {
    apply_space_bar(shell, SpaceBarWindow::Main, window_active, host);
}

void apply_space_bar(ConsoleShell& shell, SpaceBarWindow window, bool window_active,
                     ViewportHost& host) {
    shell.apply_space_bar(read_space_bar_keys(), window, window_active, host);
}

} // namespace kovarel
