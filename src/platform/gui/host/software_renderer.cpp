#include "platform/gui/host/software_renderer.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>
#include <imgui_impl_sdlrenderer.h>

namespace kovarel {
namespace {

SDL_Rect pixel_rect(const ImDrawData& data, const DamageArea& area) {
    const ImVec2 scale = data.FramebufferScale;
    const auto pixel = [](float value) { return static_cast<int>(std::lround(value)); };
    const int x0 = pixel((area.min.x - data.DisplayPos.x) * scale.x);
    const int y0 = pixel((area.min.y - data.DisplayPos.y) * scale.y);
    const int x1 = pixel((area.max.x - data.DisplayPos.x) * scale.x);
    const int y1 = pixel((area.max.y - data.DisplayPos.y) * scale.y);
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

} // namespace

SoftwareRendererCreation SoftwareRenderer::create() {
    SoftwareRendererCreation result;
    std::unique_ptr<SoftwareRenderer> made(new SoftwareRenderer());
    made->anchor_ = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGB888);
    if (made->anchor_ != nullptr) made->renderer_ = SDL_CreateSoftwareRenderer(made->anchor_);
    if (made->renderer_ == nullptr) {
        result.error = std::string("cannot start the software renderer: ") + SDL_GetError();
        return result;
    }
    made->textures_ = std::make_unique<SoftwareTextures>(made->renderer_);
    result.renderer = std::move(made);
    return result;
}

SoftwareRenderer::~SoftwareRenderer() {
    textures_.reset();
    if (canvas_ != nullptr) SDL_DestroyTexture(canvas_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (anchor_ != nullptr) SDL_FreeSurface(anchor_);
}

bool SoftwareRenderer::attach_current_context() {
    return ImGui_ImplSDLRenderer_Init(renderer_);
}

// One canvas serves every window: each present redraws its whole damaged rectangle, so what
// the canvas held from another window never shows. It grows to the largest window.
bool SoftwareRenderer::fit_canvas(int width, int height, Uint32 format) {
    if (canvas_ != nullptr && format == canvas_format_ && width <= canvas_width_ &&
        height <= canvas_height_) {
        return true;
    }
    const int new_width = std::max(width, format == canvas_format_ ? canvas_width_ : 0);
    const int new_height = std::max(height, format == canvas_format_ ? canvas_height_ : 0);
    SDL_SetRenderTarget(renderer_, nullptr);
    if (canvas_ != nullptr) SDL_DestroyTexture(canvas_);
    canvas_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, new_width, new_height);
    if (canvas_ == nullptr) return false;
    canvas_width_ = new_width;
    canvas_height_ = new_height;
    canvas_format_ = format;
    return true;
}

SoftwareRenderer::Presented SoftwareRenderer::present(SDL_Window* window, ImDrawData& data,
                                                      DamageArea damage, SDL_Color background) {
    Presented result;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) {
        result.error = SDL_GetError();
        return result;
    }
    SDL_Surface*& last = surfaces_[window];
    if (last != surface) {
        damage = DamageArea{data.DisplayPos, ImVec2(data.DisplayPos.x + data.DisplaySize.x,
                                                    data.DisplayPos.y + data.DisplaySize.y)};
        last = surface;
    }
    SDL_Rect rect = pixel_rect(data, damage);
    const SDL_Rect bounds{0, 0, surface->w, surface->h};
    if (!SDL_IntersectRect(&rect, &bounds, &rect)) return result;
    if (!fit_canvas(surface->w, surface->h, surface->format->format) ||
        SDL_SetRenderTarget(renderer_, canvas_) != 0) {
        result.error = SDL_GetError();
        return result;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b, 255);
    SDL_RenderFillRect(renderer_, &rect);
    clip_draw_data_to(data, damage);
    ImGui_ImplSDLRenderer_RenderDrawData(&data);
    // Reading flushes the renderer's queued commands, then copies the rectangle into the
    // window's pixels, row by row in the surface's own format.
    auto* at = static_cast<Uint8*>(surface->pixels) + rect.y * surface->pitch +
               rect.x * surface->format->BytesPerPixel;
    if (SDL_RenderReadPixels(renderer_, &rect, surface->format->format, at, surface->pitch) != 0 ||
        SDL_UpdateWindowSurfaceRects(window, &rect, 1) != 0) {
        result.error = SDL_GetError();
        return result;
    }
    result.pixels = static_cast<long>(rect.w) * rect.h;
    return result;
}

} // namespace kovarel
