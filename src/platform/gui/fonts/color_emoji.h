#pragma once
// Colour emoji drawn by FreeType from a bitmap font (Noto Color Emoji: one large strike) or a
// layered colour font (Segoe UI Emoji), at the height of a line of text.
#include <memory>
#include <optional>
#include <string>

#include "platform/gui/fonts/emoji_bitmap.h"

namespace kovarel {

class ColorEmojiFont {
  public:
    // Opens the font file; nothing when FreeType cannot read it.
    static std::unique_ptr<ColorEmojiFont> open(const std::string& path);
    ~ColorEmojiFont();
    ColorEmojiFont(const ColorEmojiFont&) = delete;
    ColorEmojiFont& operator=(const ColorEmojiFont&) = delete;

    // The pictograph of `codepoint`, `height` pixels high; nothing when the font lacks it.
    std::optional<RgbaImage> render(char32_t codepoint, int height) const;

  private:
    ColorEmojiFont() = default;
    struct FreeTypeHandles;
    std::unique_ptr<FreeTypeHandles> handles_;
};

} // namespace kovarel
