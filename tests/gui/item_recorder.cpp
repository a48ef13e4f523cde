#include "item_recorder.h"

#include <cstdarg>
#include <unordered_map>

namespace kovarel {

namespace {
std::unordered_map<ImGuiContext*, std::vector<RecordedItem>>& tables() {
    static std::unordered_map<ImGuiContext*, std::vector<RecordedItem>> all;
    return all;
}
} // namespace

void begin_item_recording(ImGuiContext* context) {
    context->TestEngineHookItems = true;
    tables()[context].clear();
}

const std::vector<RecordedItem>& recorded_items(ImGuiContext* context) {
    return tables()[context];
}

void forget_recorded_items(ImGuiContext* context) {
    tables().erase(context);
}

} // namespace kovarel

// ImGui's item hooks (declared in imgui_internal.h when IMGUI_ENABLE_TEST_ENGINE is defined).
void ImGuiTestEngineHook_ItemAdd(ImGuiContext* ctx, const ImRect& bb, ImGuiID id) {
    kovarel::tables()[ctx].push_back({id, bb, {}});
}

void ImGuiTestEngineHook_ItemInfo(ImGuiContext* ctx, ImGuiID id, const char* label,
                                  ImGuiItemStatusFlags) {
    auto& items = kovarel::tables()[ctx];
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->id == id) {
            it->label = label ? label : "";
            return;
        }
    }
}

void ImGuiTestEngineHook_Log(ImGuiContext*, const char*, ...) {}

const char* ImGuiTestEngine_FindItemDebugLabel(ImGuiContext* ctx, ImGuiID id) {
    for (const auto& item : kovarel::tables()[ctx])
        if (item.id == id && !item.label.empty()) return item.label.c_str();
    return nullptr;
}
