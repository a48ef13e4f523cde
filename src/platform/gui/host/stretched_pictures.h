#pragma once
// The console's pictures stretched for SDL's software renderer, kept between presents. Each
// source row is filtered across once, and again only after it is written; the rows down are
// blended again when the texture changed, straight into a streaming texture the renderer then
// copies like any picture at its own size. A picture asked for again unchanged (the window
// drawn again for the pointer's cursor line) is not stretched again. The pixels are SDL's
// linear stretcher's to the bit (picture_stretch.h).
#include <cstdint>
#include <map>
#include <vector>

#include <SDL.h>

#include "platform/gui/host/picture_stretch.h"

namespace kovarel {

class SoftwareTextures;

class StretchedPictures {
  public:
    StretchedPictures(SDL_Renderer* renderer, const SoftwareTextures& textures);
    ~StretchedPictures();
    StretchedPictures(const StretchedPictures&) = delete;
    StretchedPictures& operator=(const StretchedPictures&) = delete;

    // `texels` of `source` (a streaming ARGB8888 texture of `textures`) stretched to `width` x
    // `height` pixels in `format` (ARGB8888, or XRGB8888 for an opaque picture), at the top left
    // of the returned texture; null when SDL refused a texture or a lock.
    SDL_Texture* stretched(SDL_Texture* source, const SDL_Rect& texels, int width, int height,
                           Uint32 format);

  private:
    // A source's rows filtered across to one width, with the stamp of the row each was made from.
    struct Across {
        int texel_x = 0;
        int texel_width = 0;
        int width = 0;
        std::vector<StretchTap> taps;
        std::vector<std::uint16_t> rows; // texture height x width x 4
        std::vector<std::uint64_t> stamps;
    };
    // One stretched picture, and what it was stretched from.
    struct Picture {
        SDL_Texture* target = nullptr; // streaming, at least width x height
        int capacity_width = 0;
        int capacity_height = 0;
        Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
        SDL_Texture* source = nullptr;
        SDL_Rect texels{};
        int width = 0;
        int height = 0;
        std::uint64_t version = 0; // the source's version when stretched
        std::uint64_t last_used = 0;
    };

    bool fill_across(Across& across, SDL_Texture* source, const SDL_Rect& texels);
    bool fit(Picture& picture, int width, int height, Uint32 format);

    SDL_Renderer* renderer_;
    const SoftwareTextures& textures_;
    std::map<SDL_Texture*, Across> across_;
    // The two parts of the waterfall's ring change with each line; one more for a picture
    // asked for between them.
    static constexpr std::size_t kept_pictures = 3;
    std::vector<Picture> pictures_;
    std::uint64_t uses_ = 0;
};

} // namespace kovarel
