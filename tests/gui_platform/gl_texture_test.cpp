// The SDL host's textures in a real GL context (run under Xvfb with Mesa, the GL path forced):
// what goes up with a full upload and a one-row update is what the driver holds. Its drawing is
// in renderer_paths_test.cpp.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <SDL_opengl.h>

#include "platform/gui/host/sdl_host.h"

namespace kovarel {
namespace {

class GlTexture : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        setenv("KOVAREL_RENDERER", "gl", 1); // Mesa's llvmpipe would choose the software path
        SdlHostCreation created = SdlHost::create(
            MainWindowOptions{"gl texture test", Vec2f{10.0f, 10.0f}, Vec2f{200.0f, 80.0f}, {}});
        ASSERT_NE(created.host, nullptr) << created.error;
        host_ = created.host.release();
    }
    static void TearDownTestSuite() {
        delete host_;
        host_ = nullptr;
    }
    void SetUp() override { ASSERT_NE(host_, nullptr); }

    // What the driver holds for the texture, read back row by row.
    static std::vector<std::uint8_t> read_back(TextureHandle texture, int width, int height) {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 4), 0xEE);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture.value));
        GLint held_width = 0;
        GLint held_height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &held_width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &held_height);
        EXPECT_EQ(held_width, width);
        EXPECT_EQ(held_height, height);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return pixels;
    }

    static SdlHost* host_;
};

SdlHost* GlTexture::host_ = nullptr;

std::vector<std::uint8_t> picture(int width, int height, std::uint8_t tag) {
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.insert(pixels.end(),
                          {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), tag, 255});
    return pixels;
}

TEST_F(GlTexture, FullUploadThenRowsFromALargerPictureReadBack) {
    // An odd width: rows of 5 pixels are 20 bytes, and the row length below is 7 pixels.
    const TextureCreation created = host_->create_texture(5, 3);
    ASSERT_TRUE(created.texture) << created.error;
    EXPECT_EQ(read_back(created.texture, 5, 3), std::vector<std::uint8_t>(5 * 3 * 4, 0));

    std::vector<std::uint8_t> expected = picture(5, 3, 1);
    ASSERT_EQ(host_->update_texture(created.texture, whole_texture(5, 3, expected)), std::nullopt);
    EXPECT_EQ(read_back(created.texture, 5, 3), expected);

    // Rows 1..2, columns 2..5 of a 7-wide picture, into rows 1..2 at column 1.
    const std::vector<std::uint8_t> wide = picture(7, 4, 2);
    const std::span<const std::uint8_t> from(wide.data() + (1 * 7 + 2) * 4,
                                             wide.size() - (1 * 7 + 2) * 4);
    ASSERT_EQ(host_->update_texture(created.texture, PixelArea{1, 1, 4, 2, from, 7}), std::nullopt);
    for (int y = 1; y < 3; ++y) {
        for (int x = 1; x < 5; ++x) {
            const std::uint8_t* source = wide.data() + (y * 7 + x + 1) * 4;
            std::copy(source, source + 4, expected.begin() + (y * 5 + x) * 4);
        }
    }
    EXPECT_EQ(read_back(created.texture, 5, 3), expected);
    host_->destroy_texture(created.texture);
}

TEST_F(GlTexture, SizeChangeGivesATextureOfTheNewSize) {
    const TextureHandle old_texture = host_->create_texture(4, 4).texture;
    ASSERT_TRUE(old_texture);
    const std::vector<std::uint8_t> old_pixels = picture(4, 4, 3);
    ASSERT_EQ(host_->update_texture(old_texture, whole_texture(4, 4, old_pixels)), std::nullopt);
    host_->destroy_texture(old_texture);
    EXPECT_NE(host_->update_texture(old_texture, whole_texture(4, 4, old_pixels)), std::nullopt);

    const TextureHandle resized = host_->create_texture(9, 2).texture;
    ASSERT_TRUE(resized);
    EXPECT_EQ(read_back(resized, 9, 2), std::vector<std::uint8_t>(9 * 2 * 4, 0));
    host_->destroy_texture(resized);
}

TEST_F(GlTexture, SizesAboveTheRendererLimitAreRefused) {
    const int limit = host_->max_texture_size();
    ASSERT_GE(limit, 1024);
    const TextureCreation too_wide = host_->create_texture(limit + 1, 1);
    EXPECT_FALSE(too_wide.texture);
    EXPECT_FALSE(too_wide.error.empty());
}

} // namespace
} // namespace kovarel
