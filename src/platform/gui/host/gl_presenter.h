#pragma once
// The windows drawn with OpenGL: one context made on the main window, whose textures every
// window draws from. Where the driver keeps back buffers across swaps, each floating window gets
// a context of its own sharing those textures (a kept back buffer belongs to one context on one
// window), and frames are drawn only where they changed.
#include <memory>
#include <optional>
#include <string>

#include <SDL.h>

#include "platform/gui/host/presenter.h"

struct ImFontAtlas;

namespace kovarel {

class GlPresenter final : public Presenter {
  public:
    // `scratch_atlas` is a tiny atlas ImGui's GL renderer may upload and delete while it sets up
    // (see attach_imgui); it outlives the presenter.
    explicit GlPresenter(ImFontAtlas& scratch_atlas) : scratch_atlas_(scratch_atlas) {}
    ~GlPresenter() override;
    GlPresenter(const GlPresenter&) = delete;
    GlPresenter& operator=(const GlPresenter&) = delete;

    RendererPath path() const override { return RendererPath::gl; }
    std::optional<std::string> start(NativeWindow& root, bool whole_frames) override;
    bool keeps_back_buffer() const override { return back_buffer_kept_; }
    HostTextures& textures() override { return *textures_; }
    void before_texture_change() override;
    void after_texture_write() override;
    std::optional<std::string> attach_main(NativeWindow& root, ImFontAtlas& atlas) override;
    void attach_floating(NativeWindow& window, ImFontAtlas& atlas) override;
    DrawableSize drawable_size(NativeWindow& window) override;
    void new_frame() override;
    long present(NativeWindow& window, ImDrawData& data, const DamageList& damage) override;
    std::optional<WindowPixels> read_pixels(NativeWindow& window) override;
    void close_textures(NativeWindow& root) override;
    void before_main_window_closes(NativeWindow& root) override;

  private:
    void make_current(NativeWindow& window);
    unsigned int font_texture(const ImFontAtlas& atlas) const; // the atlas texture's GL name

    ImFontAtlas& scratch_atlas_;
    SDL_GLContext gl_ = nullptr;
    SDL_Window* main_window_ = nullptr; // where gl_ was made
    std::unique_ptr<HostTextures> textures_;
    bool back_buffer_kept_ = false;
};

} // namespace kovarel
