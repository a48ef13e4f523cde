#pragma once
// Records the items each ImGui context submits in a frame (id, rectangle, label), through the
// item hooks ImGui calls when built with IMGUI_ENABLE_TEST_ENGINE. The headless host uses it
// to find a widget by its label.
#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

namespace kovarel {

struct RecordedItem {
    ImGuiID id = 0;
    ImRect rect;
    std::string label; // as submitted, "##" suffix included; empty when the widget gave none
};

// Turns the hooks on for the context and forgets what it recorded before: call before NewFrame.
void begin_item_recording(ImGuiContext* context);
const std::vector<RecordedItem>& recorded_items(ImGuiContext* context);
void forget_recorded_items(ImGuiContext* context);

} // namespace kovarel
