#include "platform/gui/color_emoji.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace kovarel {

struct ColorEmojiFont::FreeTypeHandles {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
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

std::optional<RgbaImage> ColorEmojiFont::render(char32_t codepoint, int height) const {
    FT_Face face = handles_->face;
    const FT_UInt index = FT_Get_Char_Index(face, codepoint);
    if (index == 0 || height <= 0) return std::nullopt;

    // Bitmap-only fonts come in fixed strikes: take the first and scale it down ourselves.
    const bool bitmap_only = FT_HAS_FIXED_SIZES(face) && !FT_IS_SCALABLE(face);
    const FT_Error sized = bitmap_only ? FT_Select_Size(face, 0)
                                       : FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(height));
    if (sized != 0) return std::nullopt;
    if (FT_Load_Glyph(face, index, FT_LOAD_COLOR) != 0) return std::nullopt;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
        return std::nullopt;
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    const int width = static_cast<int>(bitmap.width);
    const int rows = static_cast<int>(bitmap.rows);
    if (width == 0 || rows == 0 || bitmap.pitch <= 0) return std::nullopt;
    switch (bitmap.pixel_mode) {
    case FT_PIXEL_MODE_BGRA:
        return scale_premultiplied_bgra(bitmap.buffer, width, rows, bitmap.pitch, height);
    case FT_PIXEL_MODE_GRAY:
        return scale_coverage(bitmap.buffer, width, rows, bitmap.pitch, height);
    default:
        return std::nullopt;
    }
}

} // namespace kovarel
