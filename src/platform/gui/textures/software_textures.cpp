#include "platform/gui/textures/software_textures.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <imgui.h>

#include "platform/gui/textures/pixel_area.h"

namespace kovarel {
namespace {

// The software renderer states no limit; one side of a texture stays within what GL guarantees
// on the smallest drivers, so a picture that fits one path fits the other.
constexpr int software_max_texture_size = 8192;

SDL_Texture* texture_of(std::uintptr_t id) {
    return reinterpret_cast<SDL_Texture*>(id);
}

// Every alpha byte at 255 leaves 255 in the alpha byte of the pixels' AND.
bool any_translucent(std::uint32_t and_of_pixels) {
    return (and_of_pixels & 0xFF000000u) != 0xFF000000u;
}

// One row of the console's R, G, B, A bytes into ARGB8888, on a little-endian machine: the
// first and third byte of each pixel swapped, four pixels a step where SSE2 is there (SDL's
// converter goes byte by byte, a spectrum plot each sweep). Returns the AND of the row's
// pixels as read.
std::uint32_t rgba_row_to_argb(const std::uint8_t* from, std::uint8_t* to, int width) {
    std::uint32_t all = 0xFFFFFFFFu;
    int x = 0;
#if defined(__SSE2__)
    const __m128i green_alpha = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
    const __m128i low_byte = _mm_set1_epi32(0xFF);
    __m128i all4 = _mm_set1_epi32(-1);
    for (; x + 4 <= width; x += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x * 4));
        all4 = _mm_and_si128(all4, pixels);
        const __m128i swapped = _mm_or_si128(
            _mm_and_si128(pixels, green_alpha),
            _mm_or_si128(_mm_slli_epi32(_mm_and_si128(pixels, low_byte), 16),
                         _mm_and_si128(_mm_srli_epi32(pixels, 16), low_byte)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x * 4), swapped);
    }
    alignas(16) std::uint32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), all4);
    all = lanes[0] & lanes[1] & lanes[2] & lanes[3];
#endif
    for (; x < width; ++x) {
        std::uint32_t pixel;
        std::memcpy(&pixel, from + static_cast<std::size_t>(x) * 4, 4);
        all &= pixel;
        pixel = (pixel & 0xFF00FF00u) | (pixel & 0xFFu) << 16 | (pixel >> 16 & 0xFFu);
        std::memcpy(to + static_cast<std::size_t>(x) * 4, &pixel, 4);
    }
    return all;
}

// The console's R, G, B, A bytes into the textures' ARGB8888, with whether each row holds a
// pixel that is not opaque. Returns SDL_ConvertPixels' status.
int rgba_to_texture(const PixelArea& area, int row_length, std::uint8_t* pixels, int pitch,
                    std::vector<bool>& translucent_rows) {
    translucent_rows.assign(static_cast<std::size_t>(area.height), false);
    const auto source_row = [&](int y) {
        return area.pixels.data() + static_cast<std::size_t>(y) * row_length * 4;
    };
    if (SDL_BYTEORDER != SDL_LIL_ENDIAN || SoftwareTextures::format != SDL_PIXELFORMAT_ARGB8888) {
        for (int y = 0; y < area.height; ++y) {
            std::uint32_t all = 0xFFFFFFFFu;
            for (int x = 0; x < area.width; ++x) {
                std::uint32_t pixel;
                std::memcpy(&pixel, source_row(y) + static_cast<std::size_t>(x) * 4, 4);
                all &= pixel;
            }
            translucent_rows[static_cast<std::size_t>(y)] = any_translucent(all);
        }
        return SDL_ConvertPixels(area.width, area.height, SDL_PIXELFORMAT_RGBA32,
                                 area.pixels.data(), row_length * 4, SoftwareTextures::format,
                                 pixels, pitch);
    }
    for (int y = 0; y < area.height; ++y)
        translucent_rows[static_cast<std::size_t>(y)] = any_translucent(rgba_row_to_argb(
            source_row(y), pixels + static_cast<std::ptrdiff_t>(y) * pitch, area.width));
    return 0;
}

} // namespace

SoftwareTextures::SoftwareTextures(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info{};
    max_size_ = software_max_texture_size;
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
    Rows& rows = rows_[id];
    rows.translucent.assign(static_cast<std::size_t>(height), true);
    rows.stamps.assign(static_cast<std::size_t>(height), next_stamp_++);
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
    const int converted = rgba_to_texture(area, row_length, static_cast<std::uint8_t*>(pixels),
                                          pitch, written_translucent_);
    SDL_UnlockTexture(target);
    if (converted != 0) return std::string("writing a texture failed: ") + SDL_GetError();
    // A row written across its whole width is translucent or not as written; a part of a row
    // can only make it translucent, as the rest is not looked at again.
    Rows& rows = rows_[texture.value];
    std::vector<bool>& translucent = rows.translucent;
    const std::uint64_t stamp = next_stamp_++;
    const bool whole_rows = area.x == 0 && area.width == versions_.width(texture.value);
    for (int y = 0; y < area.height; ++y) {
        const bool any = written_translucent_[static_cast<std::size_t>(y)];
        const auto at = static_cast<std::size_t>(area.y + y);
        translucent[at] = whole_rows ? any : translucent[at] || any;
        rows.stamps[at] = stamp;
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
    rows_.erase(texture.value);
}

bool SoftwareTextures::opaque(std::uintptr_t id) const {
    auto found = rows_.find(id);
    return found != rows_.end() && std::none_of(found->second.translucent.begin(),
                                                found->second.translucent.end(),
                                                [](bool row) { return row; });
}

bool SoftwareTextures::row_translucent(std::uintptr_t id, int row) const {
    auto found = rows_.find(id);
    if (found == rows_.end() || row < 0 ||
        static_cast<std::size_t>(row) >= found->second.translucent.size())
        return true;
    return found->second.translucent[static_cast<std::size_t>(row)];
}

std::uint64_t SoftwareTextures::row_stamp(std::uintptr_t id, int row) const {
    auto found = rows_.find(id);
    if (found == rows_.end() || row < 0 ||
        static_cast<std::size_t>(row) >= found->second.stamps.size())
        return 0;
    return found->second.stamps[static_cast<std::size_t>(row)];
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
