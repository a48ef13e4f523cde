#pragma once
// Key indices of io.KeysDown shared by every host: the keys ImGui names (ImGuiKey_Tab ...
// ImGuiKey_Z) sit at their own ImGuiKey value, every other key at other_keys_base + a
// platform key code. A test host presses io.KeysDown[ImGuiKey_Space] like the real one.
struct ImGuiIO;

namespace kovarel {

inline constexpr int other_keys_base = 64;
inline constexpr int key_index_count = 512;

// Fills io.KeyMap so that ImGui::GetKeyIndex(ImGuiKey_X) == ImGuiKey_X.
void install_key_map(ImGuiIO& io);

} // namespace kovarel
