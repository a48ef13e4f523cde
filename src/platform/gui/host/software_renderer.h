#pragma once
// The windows drawn by SDL's software renderer, for machines whose GL would rasterize on the CPU
// anyway. One renderer holds every texture (the shared font atlas, the console's pictures) and
// draws each window's damaged rectangle on one canvas texture; those pixels are copied into the
// window's own surface, which keeps the rest of the last picture, and only that rectangle is
// sent to the screen.
#include <map>
#include <memory>
#include <string>

#include <SDL.h>

#include "platform/gui/textures/picture_damage.h"
#include "platform/gui/textures/software_textures.h"

struct ImDrawData;

namespace kovarel {

class SoftwareRenderer;

struct SoftwareRendererCreation {
    std::unique_ptr<SoftwareRenderer> renderer; // null on failure
    std::string error;
};

class SoftwareRenderer {
  public:
    static SoftwareRendererCreation create();
    ~SoftwareRenderer();
    SoftwareRenderer(const SoftwareRenderer&) = delete;
    SoftwareRenderer& operator=(const SoftwareRenderer&) = delete;

    HostTextures& textures() { return *textures_; }

    // Sets up ImGui's SDL_Renderer backend in the current ImGui context (every window's context
    // draws with this one renderer).
    bool attach_current_context();

    // Draws `data` where `damage` says, over the pixels the window already shows (all of `data`
    // when the window's surface is new), and presents those pixels. `data`'s clip rectangles
    // are narrowed to the area drawn. Returns the pixels drawn, or SDL's error.
    struct Presented {
        long pixels = 0;
        std::string error;
    };
    Presented present(SDL_Window* window, ImDrawData& data, DamageArea damage,
                      SDL_Color background);

  private:
    SoftwareRenderer() = default;
    bool fit_canvas(int width, int height, Uint32 format);

    SDL_Surface* anchor_ = nullptr; // the renderer's own target when no canvas is bound
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SoftwareTextures> textures_;
    SDL_Texture* canvas_ = nullptr;
    int canvas_width_ = 0;
    int canvas_height_ = 0;
    Uint32 canvas_format_ = 0;
    // The surface each window showed last: a new one (after a resize) holds no picture yet.
    std::map<SDL_Window*, SDL_Surface*> surfaces_;
};

} // namespace kovarel
