#pragma once
// The pointer shape ImGui asks for. The cursor is process-wide, so the host sets it from the
// window under the pointer only.
#include <array>

#include <SDL.h>
#include <imgui.h>

namespace kovarel {

class MouseCursors {
  public:
    MouseCursors();
    ~MouseCursors();
    MouseCursors(const MouseCursors&) = delete;
    MouseCursors& operator=(const MouseCursors&) = delete;

    // Shows `cursor` (an ImGuiMouseCursor); does nothing when it is already shown.
    void show(ImGuiMouseCursor cursor);

  private:
    std::array<SDL_Cursor*, ImGuiMouseCursor_COUNT> cursors_{};
    ImGuiMouseCursor current_ = ImGuiMouseCursor_Arrow;
};

} // namespace kovarel
