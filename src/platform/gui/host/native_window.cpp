#include "platform/gui/host/native_window.h"

#include <algorithm>

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdlrenderer.h>

#include "platform/gui/host/clipboard.h"
#include "platform/gui/input/key_map.h"

namespace kovarel {
namespace {

constexpr const char* glsl_version = "#version 130";

int points(float value) {
    return static_cast<int>(value + 0.5f);
}

} // namespace

NativeWindow::~NativeWindow() {
    if (own_gl != nullptr) SDL_GL_MakeCurrent(window, own_gl);
    if (imgui != nullptr) {
        ImGuiContext* previous = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(imgui);
        if (renderer == RendererPath::gl) ImGui_ImplOpenGL3_Shutdown();
        if (renderer == RendererPath::software) ImGui_ImplSDLRenderer_Shutdown();
        ImGui::DestroyContext(imgui);
        ImGui::SetCurrentContext(previous == imgui ? nullptr : previous);
    }
    if (own_gl != nullptr) SDL_GL_DeleteContext(own_gl);
    if (window != nullptr) SDL_DestroyWindow(window);
}

NativeWindowResult create_native_window(const std::string& id, const WindowPlacement& placement,
                                        RendererPath path) {
    Vec2f size = placement.inner_size;
    if (placement.min_inner_size) {
        size.x = std::max(size.x, placement.min_inner_size->x);
        size.y = std::max(size.y, placement.min_inner_size->y);
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (path == RendererPath::gl) flags |= SDL_WINDOW_OPENGL;
    flags |= placement.shown ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    // A position given at creation places the frame under a window manager.
    const int x = placement.outer_position ? points(placement.outer_position->x)
                                           : static_cast<int>(SDL_WINDOWPOS_UNDEFINED);
    const int y = placement.outer_position ? points(placement.outer_position->y)
                                           : static_cast<int>(SDL_WINDOWPOS_UNDEFINED);

    NativeWindowResult result;
    auto native = std::make_unique<NativeWindow>();
    native->id = id;
    native->title = placement.title;
    native->window =
        SDL_CreateWindow(placement.title.c_str(), x, y, points(size.x), points(size.y), flags);
    if (native->window == nullptr) {
        result.error = SDL_GetError();
        return result;
    }
    if (placement.min_inner_size) {
        SDL_SetWindowMinimumSize(native->window, points(placement.min_inner_size->x),
                                 points(placement.min_inner_size->y));
    }
    native->visible = placement.shown;
    native->requested_outer_position = placement.outer_position;
    native->requested_inner_size = placement.inner_size;
    native->requested_min_size = placement.min_inner_size;
    native->pending_outer_position = placement.outer_position;

    result.window = std::move(native);
    return result;
}

namespace {

// A new ImGui context for the window on the shared atlas, made current.
ImGuiIO& new_context(NativeWindow& window, ImFontAtlas& atlas) {
    window.imgui = ImGui::CreateContext(&atlas);
    ImGui::SetCurrentContext(window.imgui);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.BackendFlags |= ImGuiBackendFlags_HasMouseCursors;
    install_key_map(io);
    install_clipboard(io);
    return io;
}

} // namespace

bool attach_imgui_software(NativeWindow& window, ImFontAtlas& atlas,
                           const std::function<bool()>& attach_renderer) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    new_context(window, atlas);
    // The backend's own font upload (on its NewFrame) is never called: the atlas already points
    // at the texture every window shares.
    const bool ok = attach_renderer();
    if (ok) window.renderer = RendererPath::software;
    ImGui::SetCurrentContext(previous);
    return ok;
}

bool attach_imgui(NativeWindow& window, ImFontAtlas& atlas, unsigned int font_texture,
                  ImFontAtlas& scratch_atlas) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGuiIO& io = new_context(window, atlas);

    bool ok = ImGui_ImplOpenGL3_Init(glsl_version);
    if (ok) {
        // The renderer uploads its own copy of the atlas while it sets up; give it the tiny
        // scratch atlas, drop that copy and draw from the texture every window shares.
        ImFontAtlas* shared = io.Fonts;
        io.Fonts = &scratch_atlas;
        ok = ImGui_ImplOpenGL3_CreateDeviceObjects();
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        io.Fonts = shared;
        window.renderer = RendererPath::gl;
    }
    // The shared texture may come later (the fonts are still loading): upload_font_texture
    // points the atlas at it then.
    if (font_texture != 0) {
        io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(font_texture)));
    }
    ImGui::SetCurrentContext(previous);
    return ok;
}

FrameBorders frame_borders(SDL_Window* window) {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    FrameBorders borders;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0) {
        borders.left = left;
        borders.top = top;
        borders.known = top != 0 || left != 0 || bottom != 0 || right != 0;
    }
    return borders;
}

ViewportState window_state(const NativeWindow& native) {
    ViewportState state;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    SDL_GetWindowPosition(native.window, &x, &y);
    SDL_GetWindowSize(native.window, &w, &h);
    const FrameBorders borders = frame_borders(native.window);
    state.outer_position = {static_cast<float>(x - borders.left),
                            static_cast<float>(y - borders.top)};
    state.inner_size = {static_cast<float>(w), static_cast<float>(h)};
    const Uint32 flags = SDL_GetWindowFlags(native.window);
    state.focused = (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
    state.minimized = (flags & SDL_WINDOW_MINIMIZED) != 0;
    state.close_requested = native.close_requested;
    return state;
}

void move_outer_to(NativeWindow& native, Vec2f outer) {
    const FrameBorders borders = frame_borders(native.window);
    SDL_SetWindowPosition(native.window, points(outer.x) + borders.left,
                          points(outer.y) + borders.top);
}

} // namespace kovarel
