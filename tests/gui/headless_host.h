#pragma once
// A ViewportHost with no display and no GL: every window is an ImGui context on one shared
// font atlas, driven frame by frame. Tests move, resize, focus, minimise and close the
// "native" windows, click widgets by label, press keys and type text, then read ConsoleShell.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "platform/gui/textures/present_tracker.h"
#include "platform/gui/viewport_host.h"

namespace kovarel {

class ConsoleShell;

class HeadlessHost final : public ViewportHost {
  public:
    static constexpr const char* root = "root";

    struct Window {
        std::string title;
        ImGuiContext* context = nullptr;
        ViewportState state;
        std::optional<Vec2f> min_inner_size;
        std::optional<OpaqueColour> background;          // the colour the window is cleared with
        bool visible = false;                            // shown in the last frame
        bool shown_now = false;                          // shown during the frame being run
        int creations = 0;                               // times it went from hidden to visible
        std::optional<Vec2f> requested_position;         // last position the console asked for
        std::deque<std::function<void(ImGuiIO&)>> input; // one step per frame of this window
        // The real host's decision at the end of each frame: draw and swap this window or not.
        PresentTracker present;
        bool drawn = false;     // drew its ImGui frame in the frame being run
        bool presented = false; // was drawn and swapped in the last frame
        // Frames still to run for its input, as the real host counts them, and whether the
        // frame being run is one of them (in frames of input to floating windows alone).
        int input_frames = 0;
        bool input_this_frame = false;
    };

    // A texture kept in memory, as the console last wrote it.
    struct Texture {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> pixels; // RGBA, top row first
        int updates = 0;                  // update_texture calls that succeeded
        std::uint64_t version = 0;        // moves on every write, as the GL host's does
    };

    explicit HeadlessHost(Vec2f root_inner_size = {900.0f, 45.0f});
    ~HeadlessHost() override;
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // Replaces the stand-in font (ImGui's own) by the fonts `add_fonts` puts into the shared
    // atlas, as the real host's atlas is built (the console's faces and sizes); before the first
    // frame only.
    void rebuild_fonts(const std::function<void(ImFontAtlas&)>& add_fonts);

    // Runs one frame of the program: the main window's frame with the console's update inside.
    void frame(ConsoleShell& app);
    void frames(ConsoleShell& app, int count);
    // One frame brought by the link worker's reports alone, as the real host tells it apart.
    void report_frame(ConsoleShell& app);
    // One frame brought by input to floating windows alone (each window with input steps
    // waiting, or within its frames after them), as the real host tells it apart.
    void input_frame(ConsoleShell& app);
    // One frame whose main-window content is `update` (for tests of the host itself).
    void frame(const std::function<void()>& update);

    // Ids of the windows drawn and swapped in the last frame, in id order.
    std::vector<std::string> presented() const;
    // Ids of the floating windows whose frame was built (not kept) in the last frame.
    std::vector<std::string> built() const;
    // Ids of the windows on screen (the main window included), in id order.
    std::vector<std::string> shown() const;

    // ---- ViewportHost ----
    ViewportState root_state() const override;
    ViewportState show_viewport(const ViewportRequest& request,
                                const std::function<void()>& content) override;
    bool keep_viewport(const std::string& id) override;
    bool frame_for_reports_only() const override { return reports_only_; }
    bool frame_for_window_input_only() const override { return window_input_only_; }
    bool has_input(const std::string& id) const override;
    void focus_viewport(const std::string& id) override;
    void focus_root() override;
    void request_redraw() override { ++redraws_now; }
    void request_redraw_after(std::chrono::milliseconds delay) override {
        redraws_after.push_back(delay);
    }
    std::function<void()> redraw_handle() override {
        return [] {};
    }
    int max_texture_size() const override { return max_texture_side; }
    TextureCreation create_texture(int width, int height) override;
    std::optional<std::string> update_texture(TextureHandle texture,
                                              const PixelArea& area) override;
    void destroy_texture(TextureHandle texture) override;

    // The texture behind a live handle; null once destroyed (or never created).
    const Texture* texture(TextureHandle handle) const;
    // Its pixels, empty when the handle is not live.
    std::span<const std::uint8_t> texture_pixels(TextureHandle handle) const;
    std::size_t texture_count() const { return textures_.size(); }

    // ---- The desktop, as the operator and the window manager change it ----
    Window* window(const std::string& id); // "root" is the main window
    bool visible(const std::string& id) const;
    void give_focus(const std::string& id);          // keyboard focus to one window
    void resize(const std::string& id, Vec2f inner); // clamped to the window's minimum
    void move(const std::string& id, Vec2f outer);
    void set_minimized(const std::string& id, bool minimized);
    void press_close(const std::string& id); // the title bar's close button
    void expose(const std::string& id);      // another window stopped covering it

    // ---- Input, applied in the window's next frames ----
    // The rectangle of the widget with this label in the window's last frame.
    std::optional<ImRect> find_item(const std::string& id, const std::string& label);
    // Presses and releases the primary button over the labelled widget (two frames).
    bool click(const std::string& id, const std::string& label);
    // Only presses it (one frame); `release` lifts the button where the pointer is.
    bool press(const std::string& id, const std::string& label);
    void release(const std::string& id);
    void hover(const std::string& id, Vec2f position);
    void key_down(const std::string& id, ImGuiKey key);
    void key_up(const std::string& id, ImGuiKey key);
    // A key ImGui does not name (F1..F12), by its io.KeysDown index.
    void key_index_down(const std::string& id, int index);
    void key_index_up(const std::string& id, int index);
    void type_text(const std::string& id, const std::string& text);

    int max_texture_side = 4096; // what the renderer accepts; tests lower it
    int redraws_now = 0;
    std::vector<std::chrono::milliseconds> redraws_after;
    std::vector<std::string> focus_requests; // focus_viewport ids and "root", in call order

  private:
    Window& create_window(const std::string& id, Vec2f inner_size);
    void begin_window_frame(Window& window);
    void present_all();

    ImFontAtlas atlas_;
    std::map<std::string, Window> windows_;
    Vec2f next_system_position_{40.0f, 60.0f};
    std::map<std::uintptr_t, Texture> textures_;
    std::uintptr_t next_texture_ = 100; // 1 is the font atlas; handles are never reused
    std::uint64_t next_texture_version_ = 1;
    bool reports_only_ = false;
    bool window_input_only_ = false;
};

} // namespace kovarel
