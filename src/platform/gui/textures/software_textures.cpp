#include "platform/gui/textures/software_textures.h"

#include <algorithm>
#include <vector>

#include <imgui.h>

#include "platform/gui/textures/pixel_area.h"

namespace kovarel {
namespace {

// The software renderer states no limit; one side of a texture stays within what GL guarantees
// on the smallest drivers, so a picture that fits one path fits the other.
constexpr int kSoftwareMaxSize = 8192;

SDL_Texture* texture_of(std::uintptr_t id) {
    return reinterpret_cast<SDL_Texture*>(id);
}

} // namespace

SoftwareTextures::SoftwareTextures(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info{};
    max_size_ = kSoftwareMaxSize;
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0) {
        max_size_ = std::min(max_size_, std::min(info.max_texture_width, info.max_texture_height));
    }
}

SoftwareTextures::~SoftwareTextures() {
    versions_.for_each([](std::uintptr_t id) { SDL_DestroyTexture(texture_of(id)); });
    if (font_ != nullptr) SDL_DestroyTexture(font_);
}

TextureCreation SoftwareTextures::create(int width, int height) {
    TextureCreation result;
    if (std::optional<std::string> error = texture_size_error(width, height, max_size_)) {
        result.error = *error;
        return result;
    }
    // Streaming, so a write converts the console's R, G, B, A bytes straight into its pixels.
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (texture == nullptr) {
        result.error = std::string("creating a texture failed: ") + SDL_GetError();
        return result;
    }
    // Blended like every other triangle on the GL path (until every pixel is known opaque),
    // sampled linearly like its textures when stretched (the waterfall is), and zeroed like them.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
        result.error = std::string("clearing a texture failed: ") + SDL_GetError();
        SDL_DestroyTexture(texture);
        return result;
    }
    std::fill_n(static_cast<std::uint8_t*>(pixels), static_cast<std::size_t>(pitch) * height, 0);
    SDL_UnlockTexture(texture);
    const auto id = reinterpret_cast<std::uintptr_t>(texture);
    versions_.added(id, width, height);
    translucent_rows_[id].assign(static_cast<std::size_t>(height), true);
    result.texture.value = id;
    return result;
}

std::optional<std::string> SoftwareTextures::update(TextureHandle texture, const PixelArea& area) {
    if (!versions_.known(texture.value)) return std::string("no such texture");
    if (std::optional<std::string> error = pixel_area_error(
            versions_.width(texture.value), versions_.height(texture.value), area)) {
        return error;
    }
    const SDL_Rect rect{area.x, area.y, area.width, area.height};
    const int row_length = area.row_length > 0 ? area.row_length : area.width;
    SDL_Texture* target = texture_of(texture.value);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(target, &rect, &pixels, &pitch) != 0) {
        return std::string("writing a texture failed: ") + SDL_GetError();
    }
    const int converted = SDL_ConvertPixels(area.width, area.height, SDL_PIXELFORMAT_RGBA32,
                                            area.pixels.data(), row_length * 4, format, pixels,
                                            pitch);
    SDL_UnlockTexture(target);
    if (converted != 0) return std::string("writing a texture failed: ") + SDL_GetError();
    // A row written across its whole width is translucent or not as written; a part of a row
    // can only make it translucent, as the rest is not looked at again.
    std::vector<bool>& translucent = translucent_rows_[texture.value];
    const bool whole_rows = area.x == 0 && area.width == versions_.width(texture.value);
    for (int y = 0; y < area.height; ++y) {
        const std::uint8_t* row = area.pixels.data() + static_cast<std::size_t>(y) * row_length * 4;
        bool any = false;
        for (int x = 0; x < area.width && !any; ++x)
            any = row[static_cast<std::size_t>(x) * 4 + 3] != 255;
        const auto at = static_cast<std::size_t>(area.y + y);
        translucent[at] = whole_rows ? any : translucent[at] || any;
    }
    SDL_SetTextureBlendMode(target, opaque(texture.value) ? SDL_BLENDMODE_NONE
                                                          : SDL_BLENDMODE_BLEND);
    versions_.written(texture.value);
    return std::nullopt;
}

void SoftwareTextures::destroy(TextureHandle texture) {
    if (!versions_.known(texture.value)) return;
    SDL_DestroyTexture(texture_of(texture.value));
    versions_.removed(texture.value);
    translucent_rows_.erase(texture.value);
}

bool SoftwareTextures::opaque(std::uintptr_t id) const {
    auto found = translucent_rows_.find(id);
    return found != translucent_rows_.end() &&
           std::none_of(found->second.begin(), found->second.end(), [](bool row) { return row; });
}

bool SoftwareTextures::upload_font_atlas(ImFontAtlas& atlas) {
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
    if (pixels == nullptr) return false;
    font_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width,
                              height);
    if (font_ == nullptr) return false;
    SDL_SetTextureBlendMode(font_, SDL_BLENDMODE_BLEND);
    if (SDL_UpdateTexture(font_, nullptr, pixels, width * 4) != 0) {
        SDL_DestroyTexture(font_);
        font_ = nullptr;
        return false;
    }
    atlas.SetTexID(reinterpret_cast<ImTextureID>(font_));
    atlas.ClearTexData();
    return true;
}

} // namespace kovarel
