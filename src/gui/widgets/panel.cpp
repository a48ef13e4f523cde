#include "gui/widgets/panel.h"

namespace kovarel {

void begin_panel(const char* id, ImVec2 position, ImVec2 size, ImVec4 fill, ImVec2 margins,
                 ImGuiWindowFlags extra_flags) {
    ImGui::SetNextWindowPos(position);
    ImGui::SetNextWindowSize(size);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, fill);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, margins);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                       ImGuiWindowFlags_NoSavedSettings |
                                       ImGuiWindowFlags_NoBringToFrontOnFocus;
    ImGui::Begin(id, nullptr, flags | extra_flags);
}

bool pointer_over_display() {
    const ImGuiIO& io = ImGui::GetIO();
    return ImGui::IsMousePosValid() && io.MousePos.x >= 0 && io.MousePos.y >= 0 &&
           io.MousePos.x < io.DisplaySize.x && io.MousePos.y < io.DisplaySize.y;
}

void end_panel() {
    ImGui::End();
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor();
}

} // namespace kovarel
