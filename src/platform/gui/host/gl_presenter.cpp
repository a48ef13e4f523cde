#include "platform/gui/host/gl_presenter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <SDL_opengl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include "platform/gui/host/kept_back_buffer.h"
#include "platform/gui/host/native_window.h"
#include "platform/gui/textures/gl_textures.h"

namespace kovarel {

GlPresenter::~GlPresenter() {
    if (gl_ != nullptr) SDL_GL_DeleteContext(gl_);
}

std::optional<std::string> GlPresenter::start(NativeWindow& root, bool whole_frames) {
    gl_ = SDL_GL_CreateContext(root.window);
    if (gl_ == nullptr) return std::string(SDL_GetError());
    main_window_ = root.window;
    SDL_GL_MakeCurrent(root.window, gl_);
    SDL_GL_SetSwapInterval(0);
    textures_ = std::make_unique<GlTextures>();
    back_buffer_kept_ = !whole_frames && back_buffer_kept(root.window, window_background_colour);
    return std::nullopt;
}

// Textures live in the main window's context; the floating windows' own contexts share them.
void GlPresenter::before_texture_change() {
    if (gl_ != nullptr && SDL_GL_GetCurrentContext() != gl_) SDL_GL_MakeCurrent(main_window_, gl_);
}

// Written in the main window's context, drawn in the floating windows' own.
void GlPresenter::after_texture_write() {
    glFlush();
}

void GlPresenter::make_current(NativeWindow& window) {
    SDL_GL_MakeCurrent(window.window, window.own_gl != nullptr ? window.own_gl : gl_);
}

unsigned int GlPresenter::font_texture(const ImFontAtlas& atlas) const {
    return static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(atlas.TexID));
}

std::optional<std::string> GlPresenter::attach_main(NativeWindow& root, ImFontAtlas& atlas) {
    if (!attach_imgui(root, atlas, font_texture(atlas), scratch_atlas_))
        return std::string("cannot set up the OpenGL renderer");
    return std::nullopt;
}

// A floating window's own GL context, sharing the main one's textures, where the driver keeps
// back buffers; its ImGui renderer.
void GlPresenter::attach_floating(NativeWindow& window, ImFontAtlas& atlas) {
    if (back_buffer_kept_) {
        before_texture_change();
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
        window.own_gl = SDL_GL_CreateContext(window.window);
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
        if (window.own_gl == nullptr) {
            // Sharing the main window's context, neither window keeps its back buffer.
            SDL_Log("drawing whole windows: no GL context for %s: %s", window.id.c_str(),
                    SDL_GetError());
            back_buffer_kept_ = false;
        }
    }
    make_current(window);
    SDL_GL_SetSwapInterval(0);
    attach_imgui(window, atlas, font_texture(atlas), scratch_atlas_);
}

DrawableSize GlPresenter::drawable_size(NativeWindow& window) {
    DrawableSize size;
    SDL_GL_GetDrawableSize(window.window, &size.width, &size.height);
    return size;
}

void GlPresenter::new_frame() {
    ImGui_ImplOpenGL3_NewFrame();
}

// A GPU draws a window whole in no time, and a kept back buffer (a software GL) is drawn in the
// one box holding every change: GL clears and draws through one scissor.
long GlPresenter::present(NativeWindow& window, ImDrawData& data, const DamageList& damage) {
    make_current(window);
    int drawable_width = 0;
    int drawable_height = 0;
    SDL_GL_GetDrawableSize(window.window, &drawable_width, &drawable_height);
    glViewport(0, 0, drawable_width, drawable_height);
    long drawn_pixels = 0;
    if (!damage.empty()) {
        // Only the damaged pixels are cleared and drawn; the back buffer keeps the others.
        const PixelBox box = damage.bounds();
        const int x0 = box.x0;
        const int y0 = box.y0;
        const int x1 = box.x1;
        const int y1 = box.y1;
        drawn_pixels = static_cast<long>(x1 - x0) * (y1 - y0);
        glEnable(GL_SCISSOR_TEST);
        glScissor(x0, drawable_height - y1, x1 - x0, y1 - y0);
        if (window.background) {
            glClearColor(window.background->r / 255.0f, window.background->g / 255.0f,
                         window.background->b / 255.0f, 1.0f);
        } else {
            glClearColor(window_background_colour[0], window_background_colour[1],
                         window_background_colour[2], window_background_colour[3]);
        }
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        clip_draw_data_to(data, area_of(box, data));
        ImGui_ImplOpenGL3_RenderDrawData(&data);
    }
    SDL_GL_SwapWindow(window.window);
    return drawn_pixels;
}

// Only a kept back buffer still holds the last picture after the swap.
std::optional<WindowPixels> GlPresenter::read_pixels(NativeWindow& window) {
    if (!back_buffer_kept_) return std::nullopt;
    WindowPixels pixels;
    make_current(window);
    SDL_GL_GetDrawableSize(window.window, &pixels.width, &pixels.height);
    const std::size_t row = static_cast<std::size_t>(pixels.width) * 3;
    std::vector<std::uint8_t> bottom_up(row * static_cast<std::size_t>(pixels.height));
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, pixels.width, pixels.height, GL_RGB, GL_UNSIGNED_BYTE, bottom_up.data());
    pixels.rgb.resize(bottom_up.size());
    for (int y = 0; y < pixels.height; ++y) {
        std::copy_n(bottom_up.begin() + static_cast<std::ptrdiff_t>(row * (pixels.height - 1 - y)),
                    row, pixels.rgb.begin() + static_cast<std::ptrdiff_t>(row * y));
    }
    return pixels;
}

void GlPresenter::close_textures(NativeWindow& root) {
    if (gl_ != nullptr) SDL_GL_MakeCurrent(root.window, gl_);
    textures_.reset(); // with the font texture
}

// The main window's renderer shuts down in the context it was set up in.
void GlPresenter::before_main_window_closes(NativeWindow& root) {
    if (gl_ != nullptr) SDL_GL_MakeCurrent(root.window, gl_);
}

} // namespace kovarel
