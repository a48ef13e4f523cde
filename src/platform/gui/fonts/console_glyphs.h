#pragma once
// The characters the console draws: French text, the symbols of its labels and the pictographs
// of its titles and buttons.
#include <span>
#include <vector>

#include <imgui.h>

namespace kovarel {

// Pictographs drawn in colour when a colour emoji font is installed.
std::span<const char32_t> color_emoji_codepoints();

// Zero-terminated ImGui glyph ranges of the text (Latin for French, punctuation, the console's
// symbols, U+FE0F), and of the pictographs too unless they come in colour (`with_color_emoji`).
std::vector<ImWchar> text_glyph_ranges(bool with_color_emoji);

} // namespace kovarel
