#include "platform/gui/fonts/emoji_bitmap.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace kovarel {
namespace {

using Rgba = std::array<int, 4>;

Rgba pixel(const RgbaImage& image, int x, int y) {
    const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// A width x height premultiplied BGRA bitmap filled by `fill(x, y)`, rows padded to `pitch`.
template <typename Fill>
std::vector<std::uint8_t> bgra(int width, int height, int pitch, Fill fill) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(pitch) * height, 0xEE);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgba c = fill(x, y); // straight red, green, blue, alpha
            std::uint8_t* p = &bytes[static_cast<std::size_t>(y) * pitch + x * 4];
            p[0] = static_cast<std::uint8_t>(c[2] * c[3] / 255);
            p[1] = static_cast<std::uint8_t>(c[1] * c[3] / 255);
            p[2] = static_cast<std::uint8_t>(c[0] * c[3] / 255);
            p[3] = static_cast<std::uint8_t>(c[3]);
        }
    }
    return bytes;
}

TEST(EmojiBitmapTest, ShrinksPremultipliedBgraToStraightRgba) {
    struct Case {
        const char* name;
        int width, height, target;
        std::vector<std::uint8_t> source;
        int want_width;
        Rgba want_top_left;
        Rgba want_bottom_right;
    };
    const int pitch = 8 * 4 + 12; // padded rows must not leak into the picture
    const Case cases[] = {
        {"OpaqueQuadrantsKeepTheirColours",
         8,
         8,
         2,
         bgra(8, 8, pitch,
              [](int x, int y) {
                  return x < 4 && y < 4 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
              }),
         2,
         {255, 0, 0, 255},
         {0, 0, 255, 255}},
        {"HalfTransparentRedStaysFullRed",
         8,
         8,
         4,
         bgra(8, 8, pitch,
              [](int, int) {
                  return Rgba{255, 0, 0, 128};
              }),
         4,
         {255, 0, 0, 128},
         {255, 0, 0, 128}},
        {"EdgeHalfCoveredAveragesAlphaNotColour",
         8,
         8,
         1,
         bgra(8, 8, pitch,
              [](int x, int) {
                  return x < 4 ? Rgba{0, 255, 0, 255} : Rgba{0, 0, 0, 0};
              }),
         1,
         {0, 255, 0, 128},
         {0, 255, 0, 128}},
        {"WideStrikeKeepsAspect",
         8,
         4,
         2,
         bgra(8, 4, pitch,
              [](int, int) {
                  return Rgba{10, 20, 30, 255};
              }),
         4,
         {10, 20, 30, 255},
         {10, 20, 30, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RgbaImage image =
            scale_premultiplied_bgra(c.source.data(), c.width, c.height, pitch, c.target);
        ASSERT_EQ(image.height, c.target);
        ASSERT_EQ(image.width, c.want_width);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(pixel(image, 0, 0)[i], c.want_top_left[i], 1) << "channel " << i;
            EXPECT_NEAR(pixel(image, image.width - 1, image.height - 1)[i], c.want_bottom_right[i],
                        1)
                << "channel " << i;
        }
    }
}

TEST(EmojiBitmapTest, CoverageBecomesWhiteWithAlpha) {
    const std::uint8_t coverage[4] = {255, 0, 255, 0}; // 2 x 2, left column covered
    const RgbaImage image = scale_coverage(coverage, 2, 2, 2, 1);
    ASSERT_EQ(image.width, 1);
    EXPECT_EQ(pixel(image, 0, 0), (Rgba{255, 255, 255, 128}));
}

} // namespace
} // namespace kovarel
