#pragma once
// The textures in the host's one GL context, which every window shares. Every call needs the GL
// context current.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/gui/textures/host_textures.h"

namespace kovarel {

class GlTextures final : public HostTextures {
  public:
    GlTextures(); // reads the renderer's largest texture size
    ~GlTextures() override;
    GlTextures(const GlTextures&) = delete;
    GlTextures& operator=(const GlTextures&) = delete;

    int max_size() const override { return max_size_; }
    TextureCreation create(int width, int height) override;
    std::optional<std::string> update(TextureHandle texture, const PixelArea& area) override;
    void destroy(TextureHandle texture) override;
    std::uint64_t version(std::uintptr_t id) const override { return versions_.version(id); }
    bool upload_font_atlas(ImFontAtlas& atlas) override;

  private:
    int max_size_ = 0;
    TextureVersions versions_;
    unsigned int font_texture_ = 0;
};

} // namespace kovarel
