#pragma once
// The system clipboard for ImGui's copy and paste, through SDL.
struct ImGuiIO;

namespace kovarel {

void install_clipboard(ImGuiIO& io);

} // namespace kovarel
