/*
 * Looks in the current ImGui context for a text edit in progress.
 */
#include "gui/widgets/text_field_focus.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace kovarel {

bool text_field_has_focus() {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    // Without the zero test, an idle context would match an InputTextState whose ID is still 0.
    const bool editing = g.ActiveId != 0 && g.ActiveId == g.InputTextState.ID;
    return editing || ImGui::GetIO().WantTextInput;
}

} // namespace kovarel
