#include "platform/gui/fonts/color_emoji.h"

#include <cstdint>
#include <map>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace kovarel {

// One decoded glyph of a bitmap-only font's strike, kept so each pictograph is decoded once and
// then scaled to every text size.
struct Strike {
    int width = 0;
    int rows = 0;
    int pitch = 0;
    unsigned char pixel_mode = 0;
    std::vector<std::uint8_t> bytes;
};

struct ColorEmojiFont::FreeTypeHandles {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::map<char32_t, std::optional<Strike>> strikes;
    ~FreeTypeHandles() {
        if (face != nullptr) FT_Done_Face(face);
        if (library != nullptr) FT_Done_FreeType(library);
    }
};

std::unique_ptr<ColorEmojiFont> ColorEmojiFont::open(const std::string& path) {
    auto handles = std::make_unique<FreeTypeHandles>();
    if (FT_Init_FreeType(&handles->library) != 0) return nullptr;
    if (FT_New_Face(handles->library, path.c_str(), 0, &handles->face) != 0) return nullptr;
    std::unique_ptr<ColorEmojiFont> font(new ColorEmojiFont());
    font->handles_ = std::move(handles);
    return font;
}

ColorEmojiFont::~ColorEmojiFont() = default;

namespace {

// Loads and renders the glyph at the face's current size into a strike.
std::optional<Strike> load_strike(FT_Face face, FT_UInt index) {
    if (FT_Load_Glyph(face, index, FT_LOAD_COLOR) != 0) return std::nullopt;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
        return std::nullopt;
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.width == 0 || bitmap.rows == 0 || bitmap.pitch <= 0) return std::nullopt;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_BGRA && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
        return std::nullopt;
    }
    Strike strike;
    strike.width = static_cast<int>(bitmap.width);
    strike.rows = static_cast<int>(bitmap.rows);
    strike.pitch = bitmap.pitch;
    strike.pixel_mode = bitmap.pixel_mode;
    strike.bytes.assign(bitmap.buffer,
                        bitmap.buffer + static_cast<std::size_t>(bitmap.pitch) * bitmap.rows);
    return strike;
}

RgbaImage scale_strike(const Strike& strike, int height) {
    if (strike.pixel_mode == FT_PIXEL_MODE_BGRA) {
        return scale_premultiplied_bgra(strike.bytes.data(), strike.width, strike.rows,
                                        strike.pitch, height);
    }
    return scale_coverage(strike.bytes.data(), strike.width, strike.rows, strike.pitch, height);
}

} // namespace

std::optional<RgbaImage> ColorEmojiFont::render(char32_t codepoint, int height) const {
    FT_Face face = handles_->face;
    const FT_UInt index = FT_Get_Char_Index(face, codepoint);
    if (index == 0 || height <= 0) return std::nullopt;

    // Bitmap-only fonts come in fixed strikes: decode the first once and scale it ourselves.
    if (FT_HAS_FIXED_SIZES(face) && !FT_IS_SCALABLE(face)) {
        auto cached = handles_->strikes.find(codepoint);
        if (cached == handles_->strikes.end()) {
            std::optional<Strike> strike;
            if (FT_Select_Size(face, 0) == 0) strike = load_strike(face, index);
            cached = handles_->strikes.emplace(codepoint, std::move(strike)).first;
        }
        if (!cached->second) return std::nullopt;
        return scale_strike(*cached->second, height);
    }
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(height)) != 0) return std::nullopt;
    std::optional<Strike> strike = load_strike(face, index);
    if (!strike) return std::nullopt;
    return scale_strike(*strike, height);
}

} // namespace kovarel
