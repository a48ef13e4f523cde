#include "platform/gui/host/kept_back_buffer.h"

#include <cstring>

#include <SDL_opengl.h>

namespace kovarel {
namespace {

bool software_renderer() {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (renderer == nullptr) return false;
    return std::strncmp(renderer, "llvmpipe", 8) == 0 || std::strncmp(renderer, "softpipe", 8) == 0;
}

} // namespace

bool back_buffer_kept(SDL_Window* window, const float clear_colour[4]) {
    if (!software_renderer()) return false;
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    if (width < 2 || height < 2) return false;
    while (glGetError() != GL_NO_ERROR) {
    }
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glClearColor(clear_colour[0], clear_colour[1], clear_colour[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    glClearColor(1.0f - clear_colour[0], clear_colour[1], clear_colour[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    SDL_GL_SwapWindow(window);
    unsigned char kept[4] = {0, 0, 0, 0};
    unsigned char corner[4] = {0, 0, 0, 0};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(width - 1, height - 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, kept);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corner);
    if (glGetError() != GL_NO_ERROR) return false;
    const auto byte = [](float value) { return static_cast<int>(value * 255.0f + 0.5f); };
    const auto close = [](int a, int b) { return a - b <= 1 && b - a <= 1; };
    return close(kept[0], byte(clear_colour[0])) && close(kept[1], byte(clear_colour[1])) &&
           close(kept[2], byte(clear_colour[2])) && close(corner[0], byte(1.0f - clear_colour[0]));
}

} // namespace kovarel
