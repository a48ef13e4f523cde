#pragma once
// The textures of SDL's software renderer: plain pixel buffers the renderer blits and maps onto
// triangles. The ImGui texture id is the SDL_Texture.
#include <cstdint>
#include <optional>
#include <string>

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

  private:
    SDL_Renderer* renderer_;
    int max_size_ = 0;
    TextureVersions versions_;
    SDL_Texture* font_ = nullptr;
};

} // namespace kovarel
