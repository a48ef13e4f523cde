#include "gui/widgets/named_combo.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace kovarel {

bool begin_named_combo(const char* id, const char* preview, int flags) {
#ifdef IMGUI_ENABLE_TEST_ENGINE
    ImGuiContext& g = *ImGui::GetCurrentContext();
    const ImGuiID item = ImGui::GetID(id);
#endif
    const bool open = ImGui::BeginCombo(id, preview, flags);
    IMGUI_TEST_ENGINE_ITEM_INFO(item, id, 0);
    return open;
}

} // namespace kovarel
