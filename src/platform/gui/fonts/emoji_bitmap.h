#pragma once
// Pixel work for colour emoji: FreeType hands out premultiplied BGRA strikes far larger than a
// line of text; the atlas wants straight-alpha RGBA at the text's size.
#include <cstdint>
#include <vector>

namespace kovarel {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t>
        pixels; // width * height * 4 bytes, rows top to bottom, straight alpha
};

// Area-averages a premultiplied BGRA bitmap (`pitch` bytes per row) down to `target_height`
// rows, keeping its aspect ratio, and returns it as straight-alpha RGBA.
RgbaImage scale_premultiplied_bgra(const std::uint8_t* bgra, int width, int height, int pitch,
                                   int target_height);

// Turns an 8-bit coverage bitmap into white RGBA with that coverage as alpha, scaled likewise.
RgbaImage scale_coverage(const std::uint8_t* coverage, int width, int height, int pitch,
                         int target_height);

} // namespace kovarel
