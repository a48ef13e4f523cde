#pragma once
// One native SDL window with its own ImGui context, drawn with the host's single GL context or
// its software renderer.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <SDL.h>

#include "platform/gui/host/renderer_choice.h"
#include "platform/gui/input/input_queue.h"
#include "platform/gui/textures/picture_damage.h"
#include "platform/gui/textures/present_tracker.h"
#include "platform/gui/viewport_host.h"

struct ImGuiContext;
struct ImFontAtlas;

namespace kovarel {

struct NativeWindow {
    NativeWindow() = default;
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;
    ~NativeWindow(); // shuts the renderer down (its GL context current) and closes the window

    std::string id;
    SDL_Window* window = nullptr;
    ImGuiContext* imgui = nullptr;
    // A GL context of its own, sharing the host's textures, or null when the window is drawn
    // with the host's context. A software renderer keeps a back buffer across swaps only while
    // its context stays on that one window, so there each floating window has its own.
    SDL_GLContext own_gl = nullptr;
    InputQueue input;
    std::uint64_t last_frame_ticks = 0; // SDL performance counter at the last NewFrame

    bool visible = false;          // shown on screen (hidden windows keep their place)
    bool shown_this_frame = false; // the console asked for it in the current frame
    bool close_requested = false;  // close button pressed since the console last looked
    bool drawn_this_frame = false; // its draw lists wait to be presented at the frame's end
    PresentTracker present;        // whether those draw lists differ from what is on screen
    PictureDamage damage;          // where they differ, triangle by triangle
    long drawn_pixels = 0;         // pixels drawn again at the last present
    // Frames still to run for input this window received (its own frames after input, as the
    // schedule's), and whether the frame being run is one of them.
    int input_frames = 0;
    bool input_this_frame = false;

    // An outer position still to be put in place once the window manager has framed the window.
    std::optional<Vec2f> pending_outer_position;
    int placement_checks = 0; // frames spent on the pending position

    // Last request fields, so a field is applied only when it changes.
    std::optional<Vec2f> requested_outer_position;
    std::optional<Vec2f> requested_inner_size;
    std::optional<Vec2f> requested_min_size;
    std::string title;
    std::optional<OpaqueColour> background; // cleared with; the toolkit's colour when none
    std::optional<RendererPath> renderer;   // the ImGui renderer set up in its context
};

struct WindowPlacement {
    std::string title;
    std::optional<Vec2f> outer_position; // none: the window manager places it
    Vec2f inner_size;
    std::optional<Vec2f> min_inner_size;
    bool shown = true;
};

// Creates the native window, OpenGL-capable on the GL path; its ImGui context comes with
// attach_imgui. Returns SDL's error on failure.
struct NativeWindowResult {
    std::unique_ptr<NativeWindow> window;
    std::string error;
};
NativeWindowResult create_native_window(const std::string& id, const WindowPlacement& placement,
                                        RendererPath path);

// Gives the window its ImGui context on the shared `atlas` (built by now) and sets up its GL
// renderer, drawing text from the shared `font_texture`; the GL context must be current on the
// window. `scratch_atlas` is a tiny atlas the renderer may upload and delete while it sets up.
bool attach_imgui(NativeWindow& window, ImFontAtlas& atlas, unsigned int font_texture,
                  ImFontAtlas& scratch_atlas);

// The same on the software path: the context draws through `attach_renderer`, which sets up
// ImGui's SDL_Renderer backend in the context current when it runs.
bool attach_imgui_software(NativeWindow& window, ImFontAtlas& atlas,
                           const std::function<bool()>& attach_renderer);

// Frame borders reported by the window manager: left, top (zero when unknown).
struct FrameBorders {
    int left = 0;
    int top = 0;
    bool known = false;
};
FrameBorders frame_borders(SDL_Window* window);

// What the console sees of the window now.
ViewportState window_state(const NativeWindow& window);

// Moves the window so that its frame's top-left is at `outer`.
void move_outer_to(NativeWindow& window, Vec2f outer);

} // namespace kovarel
