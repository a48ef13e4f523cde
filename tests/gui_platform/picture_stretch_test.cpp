// Pictures stretched in two passes, rows kept across between pictures: SDL's linear stretcher's
// pixels to the bit, and never a row left from before it was written.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include <SDL.h>

#include "platform/gui/host/picture_stretch.h"
#include "platform/gui/host/stretched_pictures.h"
#include "platform/gui/textures/software_textures.h"

namespace kovarel {
namespace {

std::vector<std::uint32_t> noise(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (std::uint32_t& pixel : pixels)
        pixel = static_cast<std::uint32_t>(random());
    return pixels;
}

// `texels` of a `width`-pixel-wide picture stretched to `out_width` x `out_height` by SDL.
std::vector<std::uint32_t> sdl_stretch(std::vector<std::uint32_t> pixels, int width, int height,
                                       SDL_Rect texels, int out_width, int out_height) {
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32,
                                                           width * 4, SDL_PIXELFORMAT_ARGB8888);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(out_width) * out_height);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(out.data(), out_width, out_height, 32,
                                                         out_width * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Rect whole{0, 0, out_width, out_height};
    EXPECT_EQ(SDL_SoftStretchLinear(from, &texels, to, &whole), 0) << SDL_GetError();
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
    return out;
}

// The same through the two passes.
std::vector<std::uint32_t> two_passes(const std::vector<std::uint32_t>& pixels, int width,
                                      SDL_Rect texels, int out_width, int out_height) {
    const std::vector<StretchTap> across = stretch_taps(texels.w, out_width);
    const std::vector<StretchTap> down = stretch_taps(texels.h, out_height);
    std::vector<std::uint16_t> rows(static_cast<std::size_t>(texels.h) * out_width * 4);
    for (int y = 0; y < texels.h; ++y)
        filter_across(pixels.data() + static_cast<std::size_t>(texels.y + y) * width + texels.x,
                      across, rows.data() + static_cast<std::size_t>(y) * out_width * 4);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(out_width) * out_height);
    for (int y = 0; y < out_height; ++y) {
        const StretchTap& tap = down[static_cast<std::size_t>(y)];
        blend_down(rows.data() + static_cast<std::size_t>(tap.first) * out_width * 4,
                   rows.data() + static_cast<std::size_t>(tap.second) * out_width * 4, tap.weight,
                   out_width, out.data() + static_cast<std::size_t>(y) * out_width);
    }
    return out;
}

TEST(PictureStretch, TwoPassesGiveSdlsLinearStretchToTheBit) {
    struct Case {
        const char* what;
        int width, height;
        SDL_Rect texels;
        int out_width, out_height;
    };
    const Case cases[] = {
        {"the waterfall's ring, the part below the head", 475, 100, {0, 37, 475, 63}, 620, 178},
        {"the part above it", 475, 100, {0, 0, 475, 37}, 620, 105},
        {"shrunk both ways", 300, 90, {0, 0, 300, 90}, 101, 29},
        {"one row and one column to many", 1, 1, {0, 0, 1, 1}, 9, 7},
        {"two source pixels, an odd width", 2, 2, {0, 0, 2, 2}, 13, 3},
        {"a part inside the texture, one output pixel", 50, 40, {7, 5, 20, 30}, 1, 1},
        {"one output column of an odd width", 33, 17, {3, 2, 27, 11}, 2, 45},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint32_t> pixels = noise(c.width, c.height, 11);
        EXPECT_EQ(two_passes(pixels, c.width, c.texels, c.out_width, c.out_height),
                  sdl_stretch(pixels, c.width, c.height, c.texels, c.out_width, c.out_height))
            << c.what;
    }
}

TEST(PictureStretch, BlendDownGivesTheSameBytesOnEveryPath) {
    // Rows filtered across hold up to 128 x 255 a channel; widths around each path's step.
    std::mt19937 random(3);
    const int most = 621;
    std::vector<std::uint16_t> upper(static_cast<std::size_t>(most) * 4);
    std::vector<std::uint16_t> lower(upper.size());
    for (std::size_t i = 0; i < upper.size(); ++i) {
        upper[i] = static_cast<std::uint16_t>(i % 7 == 0 ? 32640 : random() % 32641);
        lower[i] = static_cast<std::uint16_t>(i % 5 == 0 ? 0 : random() % 32641);
    }
    for (const int width : {1, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 620, 621}) {
        for (const int weight : {0, 1, 37, 64, 100, 127, 128}) {
            std::vector<std::uint32_t> plain(static_cast<std::size_t>(width));
            blend_down(upper.data(), lower.data(), weight, width, plain.data(), BlendPath::plain);
            for (const BlendPath path : {BlendPath::sse2, BlendPath::avx2}) {
                std::vector<std::uint32_t> wide(static_cast<std::size_t>(width));
                blend_down(upper.data(), lower.data(), weight, width, wide.data(), path);
                EXPECT_EQ(wide, plain) << "width " << width << ", weight " << weight << ", "
                                       << (path == BlendPath::sse2 ? "SSE2" : "AVX2");
            }
        }
    }
}

// The console's R, G, B, A bytes of ARGB8888 pixels, as a texture update takes them.
std::vector<std::uint8_t> rgba_bytes(const std::vector<std::uint32_t>& argb) {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t pixel : argb)
        bytes.insert(bytes.end(),
                     {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                      static_cast<std::uint8_t>(pixel), static_cast<std::uint8_t>(pixel >> 24)});
    return bytes;
}

std::vector<std::uint32_t> read_back(SDL_Texture* texture, int width, int height) {
    void* pixels = nullptr;
    int pitch = 0;
    const SDL_Rect area{0, 0, width, height};
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * height);
    if (SDL_LockTexture(texture, &area, &pixels, &pitch) != 0) return {};
    for (int y = 0; y < height; ++y)
        std::memcpy(out.data() + static_cast<std::size_t>(y) * width,
                    static_cast<std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch,
                    static_cast<std::size_t>(width) * 4);
    SDL_UnlockTexture(texture);
    return out;
}

TEST(StretchedPictures, ARowWrittenAfterAPictureIsStretchedAgain) {
    SDL_Surface* anchor = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(anchor);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    {
        SoftwareTextures textures(renderer);
        StretchedPictures pictures(renderer, textures);
        // 41 pixels: rows written four pixels at a time, and one after them.
        constexpr int width = 41, height = 12, out_width = 57, out_height = 31;
        const TextureCreation made = textures.create(width, height);
        ASSERT_TRUE(made.texture);
        auto* texture = reinterpret_cast<SDL_Texture*>(made.texture.value);
        std::vector<std::uint32_t> pixels = noise(width, height, 3);
        const auto write = [&](int first, int rows) {
            const std::vector<std::uint8_t> bytes = rgba_bytes(pixels);
            ASSERT_FALSE(textures.update(
                made.texture,
                PixelArea{0, first, width, rows,
                          std::span(bytes).subspan(static_cast<std::size_t>(first) * width * 4,
                                                   static_cast<std::size_t>(rows) * width * 4)}));
        };
        write(0, height);
        const SDL_Rect lower{0, 4, width, 8};
        const auto expected = [&] {
            return sdl_stretch(pixels, width, height, lower, out_width, out_height);
        };
        SDL_Texture* first =
            pictures.stretched(texture, lower, out_width, out_height, SoftwareTextures::format);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(read_back(first, out_width, out_height), expected()) << "first picture";

        // One row inside the part written again, as a new waterfall line is.
        const std::vector<std::uint32_t> new_row = noise(width, 1, 99);
        std::copy(new_row.begin(), new_row.end(), pixels.begin() + 6 * width);
        write(6, 1);
        SDL_Texture* second =
            pictures.stretched(texture, lower, out_width, out_height, SoftwareTextures::format);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(read_back(second, out_width, out_height), expected())
            << "the written row is filtered again";

        // The other part of the ring shares the rows filtered across; asked for again unchanged,
        // the first part comes back as it was.
        const SDL_Rect upper{0, 0, width, 4};
        SDL_Texture* top =
            pictures.stretched(texture, upper, out_width, 13, SoftwareTextures::format);
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(read_back(top, out_width, 13),
                  sdl_stretch(pixels, width, height, upper, out_width, 13));
        SDL_Texture* again =
            pictures.stretched(texture, lower, out_width, out_height, SoftwareTextures::format);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(read_back(again, out_width, out_height), expected()) << "asked for again";
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(anchor);
}

} // namespace
} // namespace kovarel
