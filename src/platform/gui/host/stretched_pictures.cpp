/*
 * Stretches pictures in two passes: source rows are first filtered across into 16-bit rows kept
 * per source texture, then pairs of those rows are blended down into a target texture. A request
 * first looks for a finished picture with the same source, texels, size, format and version. On a
 * miss it refreshes the rows it needs, takes a picture slot, makes the target fit and blends into
 * it. Row stamps decide which rows are filtered again, and the whole texture's version decides
 * whether a finished picture still holds.
 */
#include "platform/gui/host/stretched_pictures.h"

#include <algorithm>
#include <cstring>

#include "platform/gui/textures/software_textures.h"

namespace kovarel {
namespace {

std::uintptr_t id_of(SDL_Texture* texture) {
    return reinterpret_cast<std::uintptr_t>(texture);
}

} // namespace

StretchedPictures::StretchedPictures(SDL_Renderer* renderer, const SoftwareTextures& textures)
    : renderer_(renderer), textures_(textures) {}

// Only the targets are owned here; the source textures are not. SDL destroys a renderer's textures
// along with it, so this must run while the renderer still exists.
StretchedPictures::~StretchedPictures() {
    for (Picture& picture : pictures_)
        if (picture.target != nullptr) SDL_DestroyTexture(picture.target);
}

// The rows `texels` takes, filtered across again where their source row was written since.
bool StretchedPictures::fill_across(Across& across, SDL_Texture* source, const SDL_Rect& texels) {
    int texture_height = 0;
    if (SDL_QueryTexture(source, nullptr, nullptr, nullptr, &texture_height) != 0) return false;
    const std::size_t row_values = static_cast<std::size_t>(across.width) * 4;
    // Rows are kept for the full texture height and indexed by texture row, so moving `texels` up
    // or down keeps what was already filtered. With texels.y 10 and texels.h 20, only rows 10 to
    // 29 are brought up to date.
    if (across.rows.size() != row_values * static_cast<std::size_t>(texture_height)) {
        across.rows.assign(row_values * static_cast<std::size_t>(texture_height), 0);
        across.stamps.assign(static_cast<std::size_t>(texture_height), 0);
    }
    const std::uintptr_t id = id_of(source);
    void* pixels = nullptr; // the source's, locked at the first row to filter again
    int pitch = 0;
    for (int row = texels.y; row < texels.y + texels.h; ++row) {
        const std::uint64_t stamp = textures_.row_stamp(id, row);
        std::uint64_t& made_from = across.stamps[static_cast<std::size_t>(row)];
        // A row whose stamp is still 0 matches a fresh entry and keeps its zeroed values.
        if (made_from == stamp) continue;
        // Locking waits for the first stale row, so an unchanged source is never locked. A refusal
        // comes before any row or stamp is altered, which keeps the two in step.
        if (pixels == nullptr && SDL_LockTexture(source, nullptr, &pixels, &pitch) != 0)
            return false;
        // The pitch counts bytes, so the row is found on a byte pointer; texel_x counts pixels and
        // is added after the cast.
        const auto* source_row =
            reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(pixels) +
                                                   static_cast<std::ptrdiff_t>(row) * pitch) +
            across.texel_x;
        filter_across(source_row, across.taps,
                      across.rows.data() + row_values * static_cast<std::size_t>(row));
        made_from = stamp;
    }
    if (pixels != nullptr) SDL_UnlockTexture(source);
    return true;
}

bool StretchedPictures::fit(Picture& picture, int width, int height, Uint32 format) {
    if (picture.target != nullptr && picture.format == format && width <= picture.capacity_width &&
        height <= picture.capacity_height)
        return true;
    // In the same format a target only grows: 800x300 asked to hold 600x400 becomes 800x400, so
    // alternating sizes soon stop recreating it. Another format starts from the exact size.
    const int new_width =
        picture.format == format ? std::max(width, picture.capacity_width) : width;
    const int new_height =
        picture.format == format ? std::max(height, picture.capacity_height) : height;
    if (picture.target != nullptr) SDL_DestroyTexture(picture.target);
    // Clearing the slot before creating the texture means that, if SDL refuses, no later lookup
    // can match a destroyed target.
    picture = Picture{};
    picture.target =
        SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, new_width, new_height);
    if (picture.target == nullptr) return false;
    picture.capacity_width = new_width;
    picture.capacity_height = new_height;
    picture.format = format;
    return true;
}

SDL_Texture* StretchedPictures::stretched(SDL_Texture* source, const SDL_Rect& texels, int width,
                                          int height, Uint32 format) {
    if (width <= 0 || height <= 0 || texels.w <= 0 || texels.h <= 0) return nullptr;
    const std::uint64_t version = textures_.version(id_of(source));
    ++uses_;
    for (Picture& picture : pictures_) {
        if (picture.source == source && SDL_RectEquals(&picture.texels, &texels) &&
            picture.width == width && picture.height == height && picture.format == format &&
            picture.version == version) {
            picture.last_used = uses_;
            return picture.target;
        }
    }
    if (across_.count(source) == 0) { // what was kept for textures destroyed since goes
        // A version of 0 is taken to mean the texture is gone. The sweep runs only when a source
        // without kept rows turns up.
        std::erase_if(across_,
                      [&](const auto& kept) { return textures_.version(id_of(kept.first)) == 0; });
    }
    Across& across = across_[source];
    // The kept rows depend on the columns taken and the width, not on texels.y or texels.h, so
    // only the former discard them.
    if (across.texel_x != texels.x || across.texel_width != texels.w || across.width != width) {
        across = Across{};
        across.texel_x = texels.x;
        across.texel_width = texels.w;
        across.width = width;
        across.taps = stretch_taps(texels.w, width);
    }
    if (!fill_across(across, source, texels)) return nullptr;

    if (pictures_.size() < kept_pictures) pictures_.emplace_back();
    // A new slot has last_used 0 while uses_ is at least 1, so it is picked first; once all slots
    // exist, the least recently used one is overwritten. A returned texture therefore holds its
    // picture only until enough other pictures have been requested.
    Picture& picture = *std::min_element(
        pictures_.begin(), pictures_.end(),
        [](const Picture& a, const Picture& b) { return a.last_used < b.last_used; });
    if (!fit(picture, width, height, format)) return nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    const SDL_Rect area{0, 0, width, height};
    // The target may be larger than the picture, so only the top left area is locked; pixels
    // beyond it can be left over from an earlier picture.
    if (SDL_LockTexture(picture.target, &area, &pixels, &pitch) != 0) return nullptr;
    const std::size_t row_values = static_cast<std::size_t>(width) * 4;
    const std::vector<StretchTap> taps = stretch_taps(texels.h, height);
    for (int y = 0; y < height; ++y) {
        const StretchTap& tap = taps[static_cast<std::size_t>(y)];
        // The taps count from the top of `texels`, while the kept rows count from the top of the
        // texture, hence the added texels.y.
        const std::uint16_t* upper =
            across.rows.data() + row_values * static_cast<std::size_t>(texels.y + tap.first);
        const std::uint16_t* lower =
            across.rows.data() + row_values * static_cast<std::size_t>(texels.y + tap.second);
        blend_down(upper, lower, tap.weight, width,
                   reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) +
                                                    static_cast<std::ptrdiff_t>(y) * pitch));
    }
    SDL_UnlockTexture(picture.target);
    // The key is recorded only once the pixels are complete, so a failure above never labels a
    // slot with a picture it does not hold.
    picture.source = source;
    picture.texels = texels;
    picture.width = width;
    picture.height = height;
    picture.version = version;
    picture.last_used = uses_;
    return picture.target;
}

} // namespace kovarel
