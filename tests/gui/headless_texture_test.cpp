// Textures of the headless host: what the console writes is what a test reads back, through the
// same checks the GL host applies before touching the driver.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "headless_host.h"

namespace kovarel {
namespace {

// A width x height picture whose every pixel says where it is and which picture it belongs to.
std::vector<std::uint8_t> picture(int width, int height, std::uint8_t tag) {
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.insert(pixels.end(),
                          {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), tag, 255});
        }
    }
    return pixels;
}

std::vector<std::uint8_t> row_of(std::span<const std::uint8_t> pixels, int width, int row) {
    const auto begin = pixels.begin() + static_cast<std::ptrdiff_t>(row) * width * 4;
    return {begin, begin + width * 4};
}

TEST(HeadlessTexture, FullUploadThenOneRowReadsBack) {
    HeadlessHost host;
    const TextureCreation created = host.create_texture(5, 3);
    ASSERT_TRUE(created.texture) << created.error;
    const std::vector<std::uint8_t> first = picture(5, 3, 1);
    ASSERT_EQ(host.update_texture(created.texture, whole_texture(5, 3, first)), std::nullopt);
    EXPECT_EQ(std::vector<std::uint8_t>(host.texture_pixels(created.texture).begin(),
                                        host.texture_pixels(created.texture).end()),
              first);

    // A new waterfall line: row 1 replaced by row 2 of another picture, the rest untouched.
    const std::vector<std::uint8_t> second = picture(5, 3, 2);
    const std::vector<std::uint8_t> line = row_of(second, 5, 2);
    ASSERT_EQ(host.update_texture(created.texture, PixelArea{0, 1, 5, 1, line}), std::nullopt);
    const std::span<const std::uint8_t> now = host.texture_pixels(created.texture);
    EXPECT_EQ(row_of(now, 5, 0), row_of(first, 5, 0));
    EXPECT_EQ(row_of(now, 5, 1), line);
    EXPECT_EQ(row_of(now, 5, 2), row_of(first, 5, 2));
    EXPECT_EQ(host.texture(created.texture)->updates, 2);
}

TEST(HeadlessTexture, AreaTakenFromALargerPictureByItsRowLength) {
    HeadlessHost host;
    const TextureHandle texture = host.create_texture(3, 3).texture;
    const std::vector<std::uint8_t> source = picture(6, 4, 7);
    // The 2 x 2 block at (3, 1) of the source goes to (1, 1) of the texture.
    const std::span<const std::uint8_t> from(source.data() + (1 * 6 + 3) * 4,
                                             source.size() - (1 * 6 + 3) * 4);
    ASSERT_EQ(host.update_texture(texture, PixelArea{1, 1, 2, 2, from, 6}), std::nullopt);
    const std::span<const std::uint8_t> now = host.texture_pixels(texture);
    auto pixel = [&](int x, int y) {
        const auto at = now.begin() + (y * 3 + x) * 4;
        return std::vector<std::uint8_t>(at, at + 4);
    };
    EXPECT_EQ(pixel(1, 1), (std::vector<std::uint8_t>{3, 1, 7, 255}));
    EXPECT_EQ(pixel(2, 1), (std::vector<std::uint8_t>{4, 1, 7, 255}));
    EXPECT_EQ(pixel(1, 2), (std::vector<std::uint8_t>{3, 2, 7, 255}));
    EXPECT_EQ(pixel(2, 2), (std::vector<std::uint8_t>{4, 2, 7, 255}));
    EXPECT_EQ(pixel(0, 0), (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST(HeadlessTexture, SizeChangeIsANewZeroedTexture) {
    HeadlessHost host;
    const TextureHandle old_texture = host.create_texture(4, 2).texture;
    const std::vector<std::uint8_t> old_pixels = picture(4, 2, 3);
    ASSERT_EQ(host.update_texture(old_texture, whole_texture(4, 2, old_pixels)), std::nullopt);

    host.destroy_texture(old_texture);
    const TextureHandle resized = host.create_texture(6, 5).texture;
    ASSERT_TRUE(resized);
    EXPECT_NE(resized, old_texture);
    EXPECT_EQ(host.texture(old_texture), nullptr);
    EXPECT_TRUE(host.texture_pixels(old_texture).empty());
    EXPECT_NE(host.update_texture(old_texture, whole_texture(4, 2, old_pixels)), std::nullopt);
    ASSERT_NE(host.texture(resized), nullptr);
    EXPECT_EQ(host.texture(resized)->width, 6);
    EXPECT_EQ(host.texture(resized)->height, 5);
    EXPECT_EQ(host.texture_pixels(resized).size(), 6u * 5u * 4u);
    for (std::uint8_t byte : host.texture_pixels(resized))
        ASSERT_EQ(byte, 0);
    EXPECT_EQ(host.texture_count(), 1u);
}

TEST(HeadlessTexture, SizesOutsideTheRendererAreRefused) {
    HeadlessHost host;
    host.max_texture_side = 64;
    const struct {
        int width;
        int height;
        bool made;
    } cases[] = {{1, 1, true},    {64, 64, true},  {0, 10, false},
                 {10, -1, false}, {65, 10, false}, {10, 65, false}};
    for (const auto& c : cases) {
        const TextureCreation created = host.create_texture(c.width, c.height);
        EXPECT_EQ(static_cast<bool>(created.texture), c.made) << c.width << "x" << c.height;
        EXPECT_EQ(created.error.empty(), c.made) << c.width << "x" << c.height;
    }
}

TEST(HeadlessTexture, WritesOutsideTheTextureOrShortOfPixelsChangeNothing) {
    HeadlessHost host;
    const TextureHandle texture = host.create_texture(4, 4).texture;
    const std::vector<std::uint8_t> full = picture(4, 4, 9);
    const std::span<const std::uint8_t> all(full);
    const std::vector<std::uint8_t> wide_picture = picture(8, 4, 9); // rows 8 pixels apart
    const std::span<const std::uint8_t> wide(wide_picture);
    const struct {
        const char* name;
        PixelArea area;
    } cases[] = {
        {"left of the texture", {-1, 0, 2, 1, all}},
        {"below the texture", {0, 3, 4, 2, all}},
        {"past the right edge", {3, 0, 2, 1, all}},
        {"empty", {0, 0, 0, 1, all}},
        {"one byte short", {0, 0, 4, 4, all.first(all.size() - 1)}},
        {"last row short by its row length", {0, 0, 2, 4, wide.first((3 * 8 + 1) * 4), 8}},
        {"row length under the width", {0, 0, 4, 2, all, 3}},
    };
    for (const auto& c : cases) {
        EXPECT_NE(host.update_texture(texture, c.area), std::nullopt) << c.name;
    }
    for (std::uint8_t byte : host.texture_pixels(texture))
        ASSERT_EQ(byte, 0);
    EXPECT_EQ(host.texture(texture)->updates, 0);
    // The exact fit is accepted: the last row needs only its own width, not a full row length.
    EXPECT_EQ(host.update_texture(texture, PixelArea{0, 0, 2, 4, wide.first((3 * 8 + 2) * 4), 8}),
              std::nullopt);
}

} // namespace
} // namespace kovarel
