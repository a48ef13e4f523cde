#pragma once
// The textures of SDL's software renderer: plain pixel buffers the renderer blits and maps onto
// triangles. The ImGui texture id is the SDL_Texture. They hold ARGB8888, whose colour channels
// sit where the canvas's do (ARGB8888 or XRGB8888); a texture whose every pixel is opaque (the
// waterfall once written) is copied without blending.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/gui/textures/host_textures.h"

namespace kovarel {

class SoftwareTextures final : public HostTextures {
  public:
    explicit SoftwareTextures(SDL_Renderer* renderer);
    ~SoftwareTextures() override;
    SoftwareTextures(const SoftwareTextures&) = delete;
    SoftwareTextures& operator=(const SoftwareTextures&) = delete;

    int max_size() const override { return max_size_; }
    TextureCreation create(int width, int height) override;
    std::optional<std::string> update(TextureHandle texture, const PixelArea& area) override;
    void destroy(TextureHandle texture) override;
    std::uint64_t version(std::uintptr_t id) const override { return versions_.version(id); }
    bool upload_font_atlas(ImFontAtlas& atlas) override;

    // Whether every pixel of a texture made by create is opaque (false for any other id).
    bool opaque(std::uintptr_t id) const;

    // Whether the row holds a pixel that is not fully opaque (true for a row or id not made by
    // create).
    bool row_translucent(std::uintptr_t id, int row) const;

    // A mark that moves whenever the row is written (or made), never reused; 0 for a row or id
    // not made by create.
    std::uint64_t row_stamp(std::uintptr_t id, int row) const;

    // The pixel format of every texture made here.
    static constexpr Uint32 format = SDL_PIXELFORMAT_ARGB8888;

  private:
    SDL_Renderer* renderer_;
    int max_size_ = 0;
    TextureVersions versions_;
    SDL_Texture* font_ = nullptr;
    struct Rows {
        std::vector<bool> translucent;     // the row holds a pixel that is not fully opaque
        std::vector<std::uint64_t> stamps; // the row's last write
    };
    std::map<std::uintptr_t, Rows> rows_;
    std::vector<bool> written_translucent_; // per row of the last write
    std::uint64_t next_stamp_ = 1;
};

} // namespace kovarel
