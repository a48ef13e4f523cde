#include "gui/app/theme_palette.h"

#include <array>

namespace kovarel {

namespace {
constexpr Rgb white{255, 255, 255};
constexpr Rgb black{0, 0, 0};

const std::array<ThemePalette, 4> palettes{{
    // Dark
    {false,
     8.0f,
     {18, 18, 22},
     {12, 12, 14},
     {25, 25, 30},
     {1.5f, {45, 45, 50}},
     std::nullopt,
     {45, 45, 50},
     {1.0f, {220, 220, 220}},
     {55, 55, 60},
     {1.0f, white},
     {0, 230, 118},
     {1.0f, black},
     {0, 230, 118},
     {1.0f, black},
     {100, 200, 255},
     {100, 200, 255},
     {0, 230, 118},
     {220, 220, 220}},
    // MediumDark
    {false,
     8.0f,
     {38, 42, 47},
     {30, 34, 38},
     {48, 52, 58},
     {1.5f, {68, 74, 82}},
     std::nullopt,
     {58, 64, 72},
     {1.0f, {230, 230, 230}},
     {70, 78, 88},
     {1.0f, white},
     {200, 150, 20},
     {1.0f, black},
     {150, 120, 20},
     {1.0f, black},
     {100, 200, 255},
     {100, 200, 255},
     {0, 230, 118},
     {220, 220, 220}},
    // Colorful
    {false,
     8.0f,
     {15, 23, 33},
     {10, 16, 24},
     {20, 32, 44},
     {1.5f, {32, 48, 64}},
     std::nullopt,
     {32, 48, 64},
     {1.0f, {240, 240, 240}},
     {44, 68, 88},
     {1.0f, white},
     {255, 215, 0},
     {1.0f, black},
     {255, 215, 0},
     {1.0f, black},
     {100, 200, 255},
     {100, 200, 255},
     {0, 230, 118},
     {220, 220, 220}},
    // Light
    {true,
     8.0f,
     {244, 245, 247},
     {255, 255, 255},
     {233, 235, 238},
     {1.5f, {200, 203, 208}},
     Stroke{1.0f, {30, 30, 35}},
     {220, 223, 228},
     {1.0f, {30, 30, 35}},
     {205, 208, 215},
     {1.0f, black},
     {13, 71, 161},
     {1.0f, white},
     {13, 71, 161},
     {1.0f, white},
     {13, 71, 161},
     {13, 71, 161},
     {46, 125, 50},
     {80, 80, 85}},
}};
} // namespace

const ThemePalette& theme_palette(Theme theme) {
    return palettes[static_cast<std::size_t>(theme)];
}

} // namespace kovarel
