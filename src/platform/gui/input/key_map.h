#pragma once
// Key indices of io.KeysDown shared by every host: the keys ImGui names (ImGuiKey_Tab ...
// ImGuiKey_Z) sit at their own ImGuiKey value, every other key at other_keys_base + a
// platform key code. A test host presses io.KeysDown[ImGuiKey_Space] like the real one.
struct ImGuiIO;

namespace kovarel {

inline constexpr int other_keys_base = 64;
inline constexpr int key_index_count = 512;

// The io.KeysDown index of function key F1..F12: the platform's key codes follow the USB HID
// usage table, where F1..F12 are 58..69.
constexpr int function_key_index(int number) {
    return other_keys_base + 57 + number;
}

// Fills io.KeyMap so that ImGui::GetKeyIndex(ImGuiKey_X) == ImGuiKey_X.
void install_key_map(ImGuiIO& io);

} // namespace kovarel
