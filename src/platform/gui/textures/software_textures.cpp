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
    // RGBA32 is the byte order R, G, B, A on every machine, as the console writes its pixels.
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (texture == nullptr) {
        result.error = std::string("creating a texture failed: ") + SDL_GetError();
        return result;
    }
    // Blended like every other triangle on the GL path, sampled linearly like its textures when
    // stretched (the waterfall is), and zeroed like them.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    const std::vector<std::uint8_t> zeros(
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    if (SDL_UpdateTexture(texture, nullptr, zeros.data(), width * 4) != 0) {
        result.error = std::string("clearing a texture failed: ") + SDL_GetError();
        SDL_DestroyTexture(texture);
        return result;
    }
    const auto id = reinterpret_cast<std::uintptr_t>(texture);
    versions_.added(id, width, height);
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
    if (SDL_UpdateTexture(texture_of(texture.value), &rect, area.pixels.data(), row_length * 4) !=
        0) {
        return std::string("writing a texture failed: ") + SDL_GetError();
    }
    versions_.written(texture.value);
    return std::nullopt;
}

void SoftwareTextures::destroy(TextureHandle texture) {
    if (!versions_.known(texture.value)) return;
    SDL_DestroyTexture(texture_of(texture.value));
    versions_.removed(texture.value);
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
