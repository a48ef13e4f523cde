#pragma once
// The textures a renderer draws from: the font atlas every window shares and the console's own
// pictures (waterfall, spectrum), written in place. Each texture carries a version that moves on
// every write, so the frame can tell which windows draw a changed picture. One implementation per
// renderer (GL, SDL's software renderer); GUI thread only.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/gui/viewport_host.h"

struct ImFontAtlas;

namespace kovarel {

class HostTextures {
  public:
    virtual ~HostTextures() = default;

    virtual int max_size() const = 0;
    virtual TextureCreation create(int width, int height) = 0;
    virtual std::optional<std::string> update(TextureHandle texture, const PixelArea& area) = 0;
    virtual void destroy(TextureHandle texture) = 0;

    // Version of the texture behind an ImGui texture id; 0 for textures not made by create (the
    // font atlas never changes once uploaded).
    virtual std::uint64_t version(std::uintptr_t id) const = 0;

    // Uploads the atlas pixels (building the atlas if needed) into a texture kept until these
    // textures go, points the atlas at it and frees the CPU copy of the pixels. False on failure.
    virtual bool upload_font_atlas(ImFontAtlas& atlas) = 0;
};

// The versions of the textures made by create, shared by the implementations.
class TextureVersions {
  public:
    void added(std::uintptr_t id, int width, int height) {
        entries_[id] = Entry{width, height, next_++};
    }
    void written(std::uintptr_t id) { entries_[id].version = next_++; }
    void removed(std::uintptr_t id) { entries_.erase(id); }
    bool known(std::uintptr_t id) const { return entries_.count(id) != 0; }
    int width(std::uintptr_t id) const { return entries_.at(id).width; }
    int height(std::uintptr_t id) const { return entries_.at(id).height; }
    std::uint64_t version(std::uintptr_t id) const {
        auto found = entries_.find(id);
        return found == entries_.end() ? 0 : found->second.version;
    }
    template <typename Each> void for_each(Each each) const {
        for (const auto& [id, entry] : entries_)
            each(id);
    }

  private:
    struct Entry {
        int width = 0;
        int height = 0;
        std::uint64_t version = 0;
    };
    std::map<std::uintptr_t, Entry> entries_;
    std::uint64_t next_ = 1; // never reused, even when the renderer reuses a texture's id
};

} // namespace kovarel
