#include "platform/gui/fonts/console_glyphs.h"

#include <algorithm>

namespace kovarel {
namespace {

struct Range {
    char32_t first;
    char32_t last;
};

constexpr Range text_codepoint_ranges[] = {
    {0x0020, 0x007E}, // Basic Latin
    {0x00A0, 0x017F}, // Latin-1, Latin Extended-A (French, œ, Ÿ)
    {0x2010, 0x2044}, // dashes, quotes, ellipsis, bullets
    {0x20AC, 0x20AC}, // euro sign
    {0x2190, 0x2199}, // arrows
};

constexpr char32_t symbol_codepoints[] = {
    0x2139, 0x2212, 0x2022, 0x2328, 0x25A0, 0x25B2, 0x25B6, 0x25BC, 0x25BE,
    0x25C0, 0x25CB, 0x25CF, 0x2605, 0x2713, 0x2714, 0x2716, 0x2717,
    0xFE0F, // emoji presentation selector (in ✈️ ⚠️), drawn as nothing
};

constexpr char32_t color_emoji_glyphs[] = {
    0x23F0,  // ⏰
    0x23F1,  // ⏱
    0x2699,  // ⚙
    0x26A0,  // ⚠
    0x2708,  // ✈
    0x270F,  // ✏
    0x2795,  // ➕
    0x2796,  // ➖
    0x1F399, // 🎙
    0x1F39A, // 🎚
    0x1F39B, // 🎛
    0x1F3A8, // 🎨
    0x1F4BB, // 💻
    0x1F4C1, // 📁
    0x1F4C2, // 📂
    0x1F4C8, // 📈
    0x1F4CA, // 📊
    0x1F4CB, // 📋
    0x1F4D2, // 📒
    0x1F4D5, // 📕
    0x1F4D6, // 📖
    0x1F4DA, // 📚
    0x1F4E5, // 📥
    0x1F4FB, // 📻
    0x1F504, // 🔄
    0x1F50C, // 🔌
    0x1F50D, // 🔍
    0x1F534, // 🔴
    0x1F5D1, // 🗑
    0x1F6A8, // 🚨
    0x1F6E0, // 🛠
};

bool is_color_emoji(char32_t c) {
    return std::find(std::begin(color_emoji_glyphs), std::end(color_emoji_glyphs), c) !=
           std::end(color_emoji_glyphs);
}

void append(std::vector<ImWchar>& ranges, char32_t first, char32_t last) {
    ranges.push_back(static_cast<ImWchar>(first));
    ranges.push_back(static_cast<ImWchar>(last));
}

// Adds single codepoints, skipping the colour ones when they are drawn in colour.
void append_each(std::vector<ImWchar>& ranges, std::span<const char32_t> codepoints,
                 bool skip_color) {
    for (char32_t c : codepoints) {
        if (!(skip_color && is_color_emoji(c))) append(ranges, c, c);
    }
}

} // namespace

std::span<const char32_t> color_emoji_codepoints() {
    return color_emoji_glyphs;
}

std::vector<ImWchar> text_glyph_ranges(bool with_color_emoji) {
    std::vector<ImWchar> ranges;
    for (const Range& range : text_codepoint_ranges)
        append(ranges, range.first, range.last);
    append_each(ranges, symbol_codepoints, with_color_emoji);
    if (!with_color_emoji) append_each(ranges, color_emoji_glyphs, false);
    ranges.push_back(0);
    return ranges;
}

} // namespace kovarel
