#pragma once
// The real host of the console: native SDL2 windows, one ImGui context per window, all sharing
// one font atlas and its single texture, drawn with one OpenGL context on a GPU or with SDL's
// software renderer where GL would rasterize on the CPU (see renderer_choice.h): the presenter
// chosen at start (presenter.h) does what differs between the two.
//
// The loop waits on SDL's event queue with a time-out and draws only when input arrived or a
// redraw was asked for; a frame draws the main window and every floating window the console
// shows in it.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>
#include <imgui.h>

#include "platform/gui/fonts/shared_glyph_lookup.h"
#include "platform/gui/host/display_wait.h"
#include "platform/gui/host/mouse_cursors.h"
#include "platform/gui/host/native_window.h"
#include "platform/gui/host/presenter.h"
#include "platform/gui/host/renderer_choice.h"
#include "platform/gui/textures/redraw_schedule.h"
#include "platform/gui/viewport_host.h"

namespace kovarel {

struct MainWindowOptions {
    std::string title;
    Vec2f outer_position;
    Vec2f inner_size;
    // Fills the shared atlas; runs on a worker thread while the windows and the console are
    // set up, and the first frame waits for it. ImGui's default font when empty.
    std::function<void(ImFontAtlas&)> load_fonts;
};

class SdlHost;

struct SdlHostCreation {
    std::unique_ptr<SdlHost> host; // null on failure
    std::string error;             // SDL's or GL's error text on failure
};

class SdlHost final : public ViewportHost {
  public:
    // Starts SDL's video, opens the main window and its GL context and uploads the fonts.
    static SdlHostCreation create(const MainWindowOptions& options);
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    // Waits for the fonts, then runs frames until the main window is closed. `frame` runs once
    // per frame with the main window's ImGui context current, between its NewFrame and Render;
    // the frame in which the close was asked is the last one, and root_state().close_requested
    // is true in it. `presented`, when given, runs after each frame has been swapped to the
    // screen. Returns the error when the fonts or the renderer cannot be set up.
    std::optional<std::string> run(const std::function<void()>& frame,
                                   const std::function<void()>& presented = {});

    ViewportState root_state() const override;
    // Whether frames are drawn only where the picture changed, over the kept back buffer.
    bool draws_changes_only() const { return presenter_->keeps_back_buffer(); }
    RendererPath renderer_path() const { return presenter_->path(); }
    // Pictures the software path blitted instead of mapping them onto triangles, since start.
    PicturesBlitted pictures_blitted() const { return presenter_->pictures_blitted(); }
    // What a window (`root` for the main window) shows: RGB, top row first; none when it was
    // never drawn or its pixels cannot be read back (a GL driver that flips its buffers).
    using Pixels = WindowPixels;
    std::optional<Pixels> read_pixels(const std::string& id);
    ViewportState show_viewport(const ViewportRequest& request,
                                const std::function<void()>& content) override;
    bool keep_viewport(const std::string& id) override;
    bool frame_for_reports_only() const override { return schedule_.reports_only(); }
    bool frame_for_window_input_only() const override { return schedule_.window_input_only(); }
    bool has_input(const std::string& id) const override;
    void focus_viewport(const std::string& id) override;
    void focus_root() override;
    void request_redraw() override;
    void request_redraw_after(std::chrono::milliseconds delay) override;
    std::function<void()> redraw_handle() override;
    std::function<void()> report_handle() override;
    int max_texture_size() const override;
    TextureCreation create_texture(int width, int height) override;
    std::optional<std::string> update_texture(TextureHandle texture,
                                              const PixelArea& area) override;
    void destroy_texture(TextureHandle texture) override;

  private:
    SdlHost() = default;

    void handle_event(const SDL_Event& event);
    void input_for(NativeWindow* window);
    void start_input_frames();
    NativeWindow* window_by_sdl_id(std::uint32_t sdl_id);
    NativeWindow* floating_by_id(const std::string& id);
    NativeWindow* open_floating(const ViewportRequest& request);
    void update_floating(NativeWindow& window, const ViewportRequest& request);
    void begin_window_frame(NativeWindow& window);
    void end_window_frame(NativeWindow& window);
    void present(NativeWindow& window);
    void settle_position(NativeWindow& window);
    void draw_frame(const std::function<void()>& frame);
    void update_cursor();
    std::optional<std::string> finish_fonts();

    bool sdl_started_ = false;
    std::unique_ptr<ImFontAtlas> atlas_;
    // Declared after the atlas, so it gives the borrowed tables back before the atlas goes.
    std::unique_ptr<SharedGlyphLookup> shared_lookup_;
    ImFontAtlas scratch_atlas_;
    std::future<void> fonts_loaded_;
    std::unique_ptr<Presenter> presenter_;
    std::unique_ptr<NativeWindow> root_;
    std::vector<std::unique_ptr<NativeWindow>> floating_;
    std::unique_ptr<MouseCursors> cursors_;
    RedrawSchedule schedule_;
    // The wait of the GUI thread and its wake-ups without SDL's events, where there is one.
    std::shared_ptr<DisplayWait> display_wait_;
    std::uint32_t wake_event_ = 0;
    std::shared_ptr<std::atomic<bool>> wake_pending_ = std::make_shared<std::atomic<bool>>(false);
    std::uint32_t report_event_ = 0;
    std::shared_ptr<std::atomic<bool>> report_pending_ = std::make_shared<std::atomic<bool>>(false);
    void take_wake_ups();
    bool root_closing_ = false;
    bool in_frame_ = false;
};

} // namespace kovarel
