#pragma once
// The console's view of the native windows: one root window (the main bar) and any number
// of floating windows, each drawn with its own ImGui context. The console asks each frame for
// the windows it wants; the host creates, shows and hides native windows to match.
// Implemented by the SDL2 + OpenGL host for the real program and by a headless host for tests.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace kovarel {

struct Vec2f {
    float x = 0.0f;
    float y = 0.0f;
    friend bool operator==(const Vec2f&, const Vec2f&) = default;
};

// An RGBA texture (8 bits per channel, top row first) that windows draw with ImGui::Image and
// that the console updates in place, such as the waterfall. Its value is ImGui's ImTextureID.
struct TextureHandle {
    std::uintptr_t value = 0; // 0: no texture
    explicit operator bool() const { return value != 0; }
    friend bool operator==(const TextureHandle&, const TextureHandle&) = default;
};

struct TextureCreation {
    TextureHandle texture; // empty on failure
    std::string error;     // the renderer's error text on failure
};

// A rectangle of a texture and the pixels that replace it: `height` rows of `width` RGBA pixels,
// top row first, each row starting `row_length` pixels after the previous one (the rectangle's
// width when 0), so one row of a larger picture can be sent without copying it.
struct PixelArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::span<const std::uint8_t> pixels;
    int row_length = 0;
};

// The area of a full upload: every pixel of a width x height texture.
inline PixelArea whole_texture(int width, int height, std::span<const std::uint8_t> pixels) {
    return PixelArea{0, 0, width, height, pixels, 0};
}

// What the console asks of one floating window in this frame.
// An opaque colour, 0-255 a channel.
struct OpaqueColour {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const OpaqueColour&, const OpaqueColour&) = default;
};

struct ViewportRequest {
    std::string id;                      // window name: the identity of the native window
    std::string title;                   // UTF-8 title bar text
    std::optional<Vec2f> min_inner_size; // smallest inner size the window allows
    std::optional<Vec2f> outer_position; // when given, the window is moved there (outer top-left)
    std::optional<Vec2f> inner_size;     // when given, the window is resized to it
    // The colour under everything the content draws. The content then draws no background of
    // its own: filling the window is the host's clear, which costs a software renderer far less
    // than a window-sized rectangle.
    std::optional<OpaqueColour> background;
};

// What the host knows of a native window, as of this frame.
struct ViewportState {
    Vec2f outer_position; // top-left of the frame, borders included
    Vec2f inner_size;     // client area
    bool focused = false; // has the keyboard focus
    bool minimized = false;
    bool close_requested = false; // the title bar's close button was pressed since last frame
};

class ViewportHost {
  public:
    virtual ~ViewportHost() = default;

    // The main window, whose ImGui context is current while the console's update runs.
    virtual ViewportState root_state() const = 0;

    // Shows the floating window for this frame (creating it on first use) and runs `content`
    // with that window's ImGui context current, inside a NewFrame/Render pair. A window not
    // shown during a frame is hidden when the frame ends (never destroyed, so it keeps its place).
    virtual ViewportState show_viewport(const ViewportRequest& request,
                                        const std::function<void()>& content) = 0;

    // Keeps the floating window shown in this frame with the picture it has, without building
    // it: nothing it shows changed. False when the window is not on screen: it must be built.
    virtual bool keep_viewport(const std::string& id) {
        (void)id;
        return false;
    }

    // Whether this frame was brought by nothing but reports through report_handle(): no
    // input, no window event and no redraw asked otherwise. Such a frame need only build the
    // windows those reports feed.
    virtual bool frame_for_reports_only() const { return false; }

    // Whether this frame was brought by nothing but input to floating windows (in the few frames
    // after it that settle hover and release effects) and reports: such a frame need only
    // build the windows with input (has_input), those the reports feed, and those whose shown
    // state the input changed.
    virtual bool frame_for_window_input_only() const { return false; }
    // Whether the floating window has input in this frame (or is within its frames after input).
    virtual bool has_input(const std::string& id) const {
        (void)id;
        return true;
    }

    // Raises a floating window and gives it the keyboard focus.
    virtual void focus_viewport(const std::string& id) = 0;

    // Gives the keyboard focus back to the main window (after raising the floating ones).
    // A host without native windows may ignore it.
    virtual void focus_root() {}

    // Asks for another frame now, or after a delay; callable from the GUI thread.
    virtual void request_redraw() = 0;
    virtual void request_redraw_after(std::chrono::milliseconds delay) = 0;

    // A handle any thread may call to ask for a frame.
    virtual std::function<void()> redraw_handle() = 0;
    // The same for the link worker, called after each report it queues: the frame it brings
    // is told apart by frame_for_reports_only().
    virtual std::function<void()> report_handle() { return redraw_handle(); }

    // ---- Textures (GUI thread only) ----

    // Largest width or height a texture may have on this renderer.
    virtual int max_texture_size() const = 0;

    // A new width x height texture, all bytes zero. A size change is a new texture: destroy the
    // old one and create another.
    virtual TextureCreation create_texture(int width, int height) = 0;

    // Replaces the pixels of `area` (the whole texture for a full upload, one row for a new
    // waterfall line). Every window drawing the texture is redrawn in the next frame.
    virtual std::optional<std::string> update_texture(TextureHandle texture,
                                                      const PixelArea& area) = 0;

    // Frees the texture; the handle is invalid afterwards.
    virtual void destroy_texture(TextureHandle texture) = 0;
};

} // namespace kovarel
