#pragma once
// A panel: an undecorated ImGui window covering a rectangle of the native window, filled
// with one colour. Every window's content sits in one.
#include <imgui.h>

namespace kovarel {

// Begins the panel; always pair with end_panel(). With ImGuiWindowFlags_NoBackground in
// `extra_flags` the fill is left to the host (a native window's background colour).
void begin_panel(const char* id, ImVec2 position, ImVec2 size, ImVec4 fill, ImVec2 margins,
                 ImGuiWindowFlags extra_flags = 0);
void end_panel();

// The pointer is over this native window (its ImGui context is the current one).
bool pointer_over_display();

} // namespace kovarel
