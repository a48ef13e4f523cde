#pragma once
// The windows drawn with SDL's software renderer (software_renderer.h): every window's surface
// keeps its pixels across presents, so frames are drawn only where they changed unless asked
// otherwise.
#include <memory>
#include <optional>
#include <string>

#include "platform/gui/host/presenter.h"

namespace kovarel {

class SoftwarePresenter;

struct SoftwarePresenterCreation {
    std::unique_ptr<SoftwarePresenter> presenter; // null when SDL cannot draw this way
    std::string error;
};

class SoftwarePresenter final : public Presenter {
  public:
    static SoftwarePresenterCreation create();

    RendererPath path() const override { return RendererPath::software; }
    std::optional<std::string> start(NativeWindow& root, bool whole_frames) override;
    bool keeps_back_buffer() const override { return back_buffer_kept_; }
    HostTextures& textures() override { return renderer_->textures(); }
    std::optional<std::string> attach_main(NativeWindow& root, ImFontAtlas& atlas) override;
    void attach_floating(NativeWindow& window, ImFontAtlas& atlas) override;
    DrawableSize drawable_size(NativeWindow& window) override;
    // The backend's NewFrame only uploads its own copy of the atlas: never called.
    void new_frame() override {}
    long present(NativeWindow& window, ImDrawData& data, const DamageList& damage) override;
    std::optional<WindowPixels> read_pixels(NativeWindow& window) override;
    PicturesBlitted pictures_blitted() const override { return renderer_->pictures_blitted(); }
    void close_textures(NativeWindow&) override {} // they go with the renderer
    void before_main_window_closes(NativeWindow&) override {}

  private:
    explicit SoftwarePresenter(std::unique_ptr<SoftwareRenderer> renderer)
        : renderer_(std::move(renderer)) {}
    bool attach(NativeWindow& window, ImFontAtlas& atlas);

    std::unique_ptr<SoftwareRenderer> renderer_;
    bool back_buffer_kept_ = false;
};

} // namespace kovarel
