#pragma once
// The windows drawn by SDL's software renderer, for machines whose GL would rasterize on the CPU
// anyway. One renderer holds every texture (the shared font atlas, the console's pictures) and
// draws each window's damaged rectangles on one canvas texture; those pixels are copied into the
// window's own surface, which keeps the rest of the last picture, and only those rectangles are
// sent to the screen.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/gui/host/stretched_pictures.h"
#include "platform/gui/textures/picture_damage.h"
#include "platform/gui/textures/software_textures.h"

#include <imgui.h>

struct ImDrawCmd;
struct ImDrawData;
struct ImDrawList;
struct ImVec2;

namespace kovarel {

class SoftwareRenderer;
struct PlainImage;

struct PicturesBlitted {
    long at_size = 0;   // copied as they are
    long stretched = 0; // stretched, then copied
};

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
    PicturesBlitted pictures_blitted() const { return blitted_; }

    // Sets up ImGui's SDL_Renderer backend in the current ImGui context (every window's context
    // draws with this one renderer).
    bool attach_current_context();

    // Draws `data` in each box of `damage`, over the pixels the window already shows (all of
    // `data` when the window's surface is new), and presents those pixels. Returns the pixels
    // drawn, or SDL's error.
    struct Presented {
        long pixels = 0;
        std::string error;
    };
    Presented present(SDL_Window* window, const ImDrawData& data, const DamageList& damage,
                      SDL_Color background);

  private:
    SoftwareRenderer() = default;
    bool fit_canvas(int width, int height, Uint32 window_format);
    void draw(const ImDrawData& data, const SDL_Rect& area);
    bool copy_pictures(const ImDrawList& list, const ImDrawCmd& command, SDL_Texture* texture,
                       const ImVec2& offset, const ImVec2& scale);
    bool copy(SDL_Texture* texture, const PlainImage& image);
    bool copy_by_rows(SDL_Texture* texture, const PlainImage& image);
    struct KeptTriangles {
        std::span<const ImDrawIdx> indices;
        const ImDrawVert* vertices = nullptr;
        int vertex_count = 0;
    };
    KeptTriangles keep_triangles_in(const SDL_Rect& clip, const ImDrawVert* vertices,
                                    int vertex_count, const ImDrawIdx* indices, int index_count,
                                    const ImVec2& offset, const ImVec2& scale);

    void fill_and_draw(const ImDrawData& data, std::span<const SDL_Rect> rects,
                       SDL_Color background);
    Presented present_in_place(SDL_Window* window, SDL_Surface* surface, const ImDrawData& data,
                               std::span<const SDL_Rect> rects, SDL_Color background);

    // The renderer's own target when no canvas is bound: one pixel of its own, or a window's
    // pixels while that window is drawn in place.
    std::uint32_t anchor_pixel_ = 0;
    SDL_Surface* anchor_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SoftwareTextures> textures_;
    std::unique_ptr<StretchedPictures> stretched_;
    SDL_Texture* canvas_ = nullptr; // for windows of another format than the renderer's
    int canvas_width_ = 0;
    int canvas_height_ = 0;
    Uint32 canvas_format_ = SDL_PIXELFORMAT_UNKNOWN;
    Uint32 target_format_ = SDL_PIXELFORMAT_RGB888; // what the present under way draws on
    // The surface each window showed last: a new one (after a resize) holds no picture yet.
    std::map<SDL_Window*, SDL_Surface*> surfaces_;
    PicturesBlitted blitted_;
    std::vector<ImDrawIdx> kept_indices_;   // a command's triangles that reach its clip rectangle
    std::vector<ImDrawIdx> fan_;            // the corners of a fan being cut again
    std::vector<ImDrawVert> kept_vertices_; // a command's vertices and the rectangles added
    std::vector<SDL_Rect> rects_;           // the present's boxes, inside the window
};

} // namespace kovarel
