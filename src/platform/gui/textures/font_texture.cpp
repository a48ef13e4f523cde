#include "platform/gui/textures/font_texture.h"

#include <cstdint>

#include <SDL_opengl.h>
#include <imgui.h>

namespace kovarel {

unsigned int upload_font_texture(ImFontAtlas& atlas) {
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
    if (pixels == nullptr) return 0;

    while (glGetError() != GL_NO_ERROR) { // an error left by an earlier call is not this upload's
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Linear: ImGui's anti-aliased thick lines sample the atlas's baked line texels between
    // texels. Text is drawn 1:1 on whole texels, which linear and nearest sample alike.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &texture);
        return 0;
    }
    atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture)));
    atlas.ClearTexData();
    return texture;
}

void delete_font_texture(unsigned int texture) {
    const GLuint name = texture;
    if (name != 0) glDeleteTextures(1, &name);
}

} // namespace kovarel
