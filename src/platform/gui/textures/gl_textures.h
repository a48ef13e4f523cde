#pragma once
// The console's own textures (the waterfall) in the host's one GL context, which every window
// shares. Each texture carries a version that moves on every write, so the frame can tell which
// windows draw a changed picture. Every call needs the GL context current.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/gui/host/viewport_host.h"

namespace kovarel {

class GlTextures {
  public:
    GlTextures(); // reads the renderer's largest texture size
    ~GlTextures();
    GlTextures(const GlTextures&) = delete;
    GlTextures& operator=(const GlTextures&) = delete;

    int max_size() const { return max_size_; }
    TextureCreation create(int width, int height);
    std::optional<std::string> update(TextureHandle texture, const PixelArea& area);
    void destroy(TextureHandle texture);

    // Version of the texture behind an ImGui texture id; 0 for textures not made here (the font
    // atlas never changes once uploaded).
    std::uint64_t version(std::uintptr_t id) const;

  private:
    struct Entry {
        int width = 0;
        int height = 0;
        std::uint64_t version = 0;
    };
    int max_size_ = 0;
    std::map<std::uintptr_t, Entry> entries_;
    std::uint64_t next_version_ = 1; // never reused, even when GL reuses a texture name
};

} // namespace kovarel
