#include "platform/gui/textures/gl_textures.h"

#include <string>
#include <vector>

#include <SDL_opengl.h>

#include "platform/gui/textures/font_texture.h"
#include "platform/gui/textures/pixel_area.h"

namespace kovarel {
namespace {

std::string gl_error_text(const char* what, GLenum error) {
    return std::string(what) + " failed (GL error " + std::to_string(error) + ")";
}

} // namespace

GlTextures::GlTextures() {
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    max_size_ = size;
}

GlTextures::~GlTextures() {
    versions_.for_each([](std::uintptr_t id) {
        const GLuint name = static_cast<GLuint>(id);
        glDeleteTextures(1, &name);
    });
    delete_font_texture(font_texture_);
}

bool GlTextures::upload_font_atlas(ImFontAtlas& atlas) {
    font_texture_ = upload_font_texture(atlas);
    return font_texture_ != 0;
}

TextureCreation GlTextures::create(int width, int height) {
    TextureCreation result;
    if (std::optional<std::string> error = texture_size_error(width, height, max_size_)) {
        result.error = *error;
        return result;
    }
    while (glGetError() != GL_NO_ERROR) {
    }
    // Zeroed like the headless host's, rather than whatever the driver leaves in new storage.
    const std::vector<std::uint8_t> zeros(
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 zeros.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    if (const GLenum error = glGetError(); error != GL_NO_ERROR || name == 0) {
        if (name != 0) glDeleteTextures(1, &name);
        result.error = gl_error_text("creating a texture", error);
        return result;
    }
    versions_.added(name, width, height);
    result.texture.value = name;
    return result;
}

std::optional<std::string> GlTextures::update(TextureHandle texture, const PixelArea& area) {
    if (!versions_.known(texture.value)) return std::string("no such texture");
    if (std::optional<std::string> error = pixel_area_error(
            versions_.width(texture.value), versions_.height(texture.value), area)) {
        return error;
    }
    while (glGetError() != GL_NO_ERROR) {
    }
    // RGBA rows are whole 4-byte words, so the default alignment holds; the row length lets a
    // rectangle of a larger picture go up without a copy.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture.value));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, area.row_length);
    glTexSubImage2D(GL_TEXTURE_2D, 0, area.x, area.y, area.width, area.height, GL_RGBA,
                    GL_UNSIGNED_BYTE, area.pixels.data());
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        return gl_error_text("writing a texture", error);
    }
    versions_.written(texture.value);
    return std::nullopt;
}

void GlTextures::destroy(TextureHandle texture) {
    if (!versions_.known(texture.value)) return;
    const GLuint name = static_cast<GLuint>(texture.value);
    glDeleteTextures(1, &name);
    versions_.removed(texture.value);
}

} // namespace kovarel
