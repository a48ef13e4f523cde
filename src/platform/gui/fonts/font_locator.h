#pragma once
// Where the system keeps the fonts the console draws with. Linux asks fontconfig for DejaVu,
// Noto Color Emoji and Symbola; Windows takes Segoe UI and Segoe UI Emoji from its font folder.
#include <optional>
#include <string>

namespace kovarel {

enum class FontRole {
    Regular,    // proportional text
    Bold,       // strong text
    Mono,       // monospaced text
    ColorEmoji, // colour pictographs
    Symbols,    // monochrome symbols and emoji when colour ones are missing
};

// Path of the font file for `role`, or nothing when its family is not installed.
std::optional<std::string> locate_font(FontRole role);

// The family asked for `role`, for messages.
const char* font_family(FontRole role);

} // namespace kovarel
