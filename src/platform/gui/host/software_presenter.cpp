/*
 * Draws windows on the CPU and turns the renderer's results into error texts, pixel counts and RGB
 * copies. Creation brings up one SoftwareRenderer, shared by the windows whose ImGui contexts are
 * attached to it. A present passes it the damage and the background colour, and the pixels end up
 * in the window's own SDL surface, which is also where reading back takes them from.
 */
#include "platform/gui/host/software_presenter.h"

#include <cmath>

#include "platform/gui/host/native_window.h"

namespace kovarel {
namespace {

SDL_Color sdl_colour(const std::optional<OpaqueColour>& background) {
    if (background) return SDL_Color{background->r, background->g, background->b, 255};
    // Channels must lie in 0 to 1, as the cast would wrap anything larger; 0.5 gives 127.5,
    // rounded to 128.
    const auto byte = [](float value) { return static_cast<Uint8>(std::lround(value * 255.0f)); };
    return SDL_Color{byte(window_background_colour[0]), byte(window_background_colour[1]),
                     byte(window_background_colour[2]), 255};
}

} // namespace

SoftwarePresenterCreation SoftwarePresenter::create() {
    SoftwarePresenterCreation result;
    SoftwareRendererCreation software = SoftwareRenderer::create();
    // A failure returns before the hint below is set, so SDL's own choice for window surfaces
    // stays as it was.
    if (!software.renderer) {
        result.error = software.error;
        return result;
    }
    result.presenter.reset(new SoftwarePresenter(std::move(software.renderer)));
    // The windows' surfaces are then the display's own images (X11 shared memory), not a
    // texture that SDL would draw through a GL renderer of its own.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return result;
}

std::optional<std::string> SoftwarePresenter::start(NativeWindow&, bool whole_frames) {
    back_buffer_kept_ = !whole_frames;
    return std::nullopt;
}

bool SoftwarePresenter::attach(NativeWindow& window, ImFontAtlas& atlas) {
    // The callback binds whichever ImGui context is current when it runs.
    return attach_imgui_software(window, atlas,
                                 [this] { return renderer_->attach_current_context(); });
}

std::optional<std::string> SoftwarePresenter::attach_main(NativeWindow& root, ImFontAtlas& atlas) {
    if (!attach(root, atlas)) return std::string("cannot set up the software renderer");
    return std::nullopt;
}

void SoftwarePresenter::attach_floating(NativeWindow& window, ImFontAtlas& atlas) {
    attach(window, atlas);
}

DrawableSize SoftwarePresenter::drawable_size(NativeWindow& window) {
    DrawableSize size;
    SDL_GetWindowSizeInPixels(window.window, &size.width, &size.height);
    return size;
}

long SoftwarePresenter::present(NativeWindow& window, ImDrawData& data, const DamageList& damage) {
    if (damage.empty()) return 0;
    // When the window's surface differs from that of its last present, the renderer draws the
    // whole display, so the count can exceed the damaged area.
    const SoftwareRenderer::Presented presented =
        renderer_->present(window.window, data, damage, sdl_colour(window.background));
    if (!presented.error.empty()) {
        SDL_Log("cannot draw window %s: %s", window.id.c_str(), presented.error.c_str());
        window.present.invalidate();
    }
    return presented.pixels;
}

std::optional<WindowPixels> SoftwarePresenter::read_pixels(NativeWindow& window) {
    SDL_Surface* surface = SDL_GetWindowSurface(window.window);
    if (surface == nullptr) return std::nullopt;
    WindowPixels pixels;
    pixels.width = surface->w;
    pixels.height = surface->h;
    // Rows are packed without padding, matching the pitch given below: 100 by 50 pixels take 15000
    // bytes, 300 a row.
    pixels.rgb.resize(static_cast<std::size_t>(surface->w) * surface->h * 3);
    if (SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                          surface->pitch, SDL_PIXELFORMAT_RGB24, pixels.rgb.data(),
                          surface->w * 3) != 0) {
        return std::nullopt;
    }
    return pixels;
}

} // namespace kovarel
