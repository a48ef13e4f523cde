#pragma once
// How the host's windows reach the screen: with one OpenGL context (gl_presenter.h) or with SDL's
// software renderer (software_presenter.h). The host picks one at start and asks it wherever the
// two ways differ; what a frame shows, where it changed and when it is drawn are the host's.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/host/renderer_choice.h"
#include "platform/gui/host/software_renderer.h"
#include "platform/gui/textures/host_textures.h"
#include "platform/gui/textures/picture_damage.h"

struct ImDrawData;
struct ImFontAtlas;

namespace kovarel {

struct NativeWindow;

// The toolkit's window-background colour, hidden under the panels; a window is cleared with it
// unless it asks for a background of its own.
inline constexpr float window_background_colour[4] = {9.0f / 255.0f, 9.0f / 255.0f, 9.0f / 255.0f,
                                                      180.0f / 255.0f};

// What a window shows: RGB, top row first.
struct WindowPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    long drawn = 0; // pixels drawn again at the last present, the rest kept
};

struct DrawableSize {
    int width = 0;
    int height = 0;
};

class Presenter {
  public:
    virtual ~Presenter() = default;

    virtual RendererPath path() const = 0;

    // Sets up drawing on the main window, just opened. `whole_frames` asks for every frame to be
    // drawn whole even where the back buffer would be kept. Returns the error when it cannot.
    virtual std::optional<std::string> start(NativeWindow& root, bool whole_frames) = 0;
    // Whether frames are drawn only where the picture changed, over the kept back buffer.
    virtual bool keeps_back_buffer() const = 0;

    // Every texture the windows draw from, the font atlas among them.
    virtual HostTextures& textures() = 0;
    // Before a texture is made, written or destroyed, and after it was written.
    virtual void before_texture_change() {}
    virtual void after_texture_write() {}

    // Gives a window its ImGui context on the shared `atlas` and the renderer drawing it: the
    // main window once the atlas is uploaded (returns the error when it cannot), a floating
    // window when it opens.
    virtual std::optional<std::string> attach_main(NativeWindow& root, ImFontAtlas& atlas) = 0;
    virtual void attach_floating(NativeWindow& window, ImFontAtlas& atlas) = 0;

    // The window's size in pixels, and the start of its ImGui frame (its context current).
    virtual DrawableSize drawable_size(NativeWindow& window) = 0;
    virtual void new_frame() {}

    // Draws `data` inside the boxes of `damage` (nothing when there are none) over what the
    // window kept, and shows it. Returns the pixels drawn; a window whose drawing failed is
    // marked for a whole redraw.
    virtual long present(NativeWindow& window, ImDrawData& data, const DamageList& damage) = 0;

    // What the window shows, none when its pixels cannot be read back.
    virtual std::optional<WindowPixels> read_pixels(NativeWindow& window) = 0;

    // Pictures copied as blocks instead of drawn as triangles, since start.
    virtual PicturesBlitted pictures_blitted() const { return {}; }

    // Closing, in this order: the textures (before any window closes), then each window while
    // the main one is being closed last.
    virtual void close_textures(NativeWindow& root) = 0;
    virtual void before_main_window_closes(NativeWindow& root) = 0;
};

} // namespace kovarel
