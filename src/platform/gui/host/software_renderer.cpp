#include "platform/gui/host/software_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

#include <imgui.h>
#include <imgui_impl_sdlrenderer.h>

namespace kovarel {
namespace {

SDL_Rect sdl_rect(const PixelBox& box) {
    return SDL_Rect{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
}

// The pixel edge GL's rasterizer puts at `edge`: a pixel is covered when its centre is.
int covered_edge(float edge) {
    return static_cast<int>(std::ceil(edge - 0.5f));
}

} // namespace

// A quad drawing a picture as it is: axis-aligned, upright, in plain white (no tint), its
// texture coordinates landing on whole texels. `pixels` is where it goes in the canvas,
// `texels` what of the texture it shows.
struct PlainImage {
    SDL_Rect pixels;
    SDL_Rect texels;
};

namespace {

// The quad of the six indices at `indices`, if it is a plain picture.
std::optional<PlainImage> plain_image(const ImDrawList& list, const ImDrawCmd& command,
                                      const ImDrawIdx* indices, const ImVec2& offset,
                                      const ImVec2& scale, int width, int height) {
    const ImDrawVert* vertices = list.VtxBuffer.Data + command.VtxOffset;
    const int available = list.VtxBuffer.Size - static_cast<int>(command.VtxOffset);
    ImVec2 low(INFINITY, INFINITY);
    ImVec2 high(-INFINITY, -INFINITY);
    for (int i = 0; i < 6; ++i) {
        if (indices[i] >= available) return std::nullopt;
        const ImDrawVert& vertex = vertices[indices[i]];
        if (vertex.col != IM_COL32_WHITE) return std::nullopt;
        low = ImVec2(std::min(low.x, vertex.pos.x), std::min(low.y, vertex.pos.y));
        high = ImVec2(std::max(high.x, vertex.pos.x), std::max(high.y, vertex.pos.y));
    }
    if (!(low.x < high.x && low.y < high.y)) return std::nullopt;
    // Every corner on the rectangle's corners, its texture coordinate set by its side alone: the
    // two triangles then cover the rectangle once and map the texture without turning it.
    std::optional<float> u_low, u_high, v_low, v_high;
    const auto same = [](std::optional<float>& kept, float value) {
        if (!kept) kept = value;
        return *kept == value;
    };
    for (int i = 0; i < 6; ++i) {
        const ImDrawVert& vertex = vertices[indices[i]];
        const bool left = vertex.pos.x == low.x;
        const bool top = vertex.pos.y == low.y;
        if (!left && vertex.pos.x != high.x) return std::nullopt;
        if (!top && vertex.pos.y != high.y) return std::nullopt;
        if (!same(left ? u_low : u_high, vertex.uv.x) || !same(top ? v_low : v_high, vertex.uv.y))
            return std::nullopt;
    }
    if (!u_low || !u_high || !v_low || !v_high || !(*u_low < *u_high) || !(*v_low < *v_high))
        return std::nullopt;
    const auto texel = [](float coordinate, int size) -> std::optional<int> {
        const float at = coordinate * static_cast<float>(size);
        const long whole = std::lround(at);
        if (std::fabs(at - static_cast<float>(whole)) > 1e-3f || whole < 0 || whole > size)
            return std::nullopt;
        return static_cast<int>(whole);
    };
    const auto s0 = texel(*u_low, width), s1 = texel(*u_high, width);
    const auto t0 = texel(*v_low, height), t1 = texel(*v_high, height);
    if (!s0 || !s1 || !t0 || !t1) return std::nullopt;
    const int x0 = covered_edge((low.x - offset.x) * scale.x);
    const int y0 = covered_edge((low.y - offset.y) * scale.y);
    const int x1 = covered_edge((high.x - offset.x) * scale.x);
    const int y1 = covered_edge((high.y - offset.y) * scale.y);
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return PlainImage{SDL_Rect{x0, y0, x1 - x0, y1 - y0}, SDL_Rect{*s0, *t0, *s1 - *s0, *t1 - *t0}};
}

} // namespace

SoftwareRendererCreation SoftwareRenderer::create() {
    SoftwareRendererCreation result;
    std::unique_ptr<SoftwareRenderer> made(new SoftwareRenderer());
    made->anchor_ = SDL_CreateRGBSurfaceWithFormatFrom(&made->anchor_pixel_, 1, 1, 32, 4,
                                                       SDL_PIXELFORMAT_RGB888);
    if (made->anchor_ != nullptr) made->renderer_ = SDL_CreateSoftwareRenderer(made->anchor_);
    if (made->renderer_ == nullptr) {
        result.error = std::string("cannot start the software renderer: ") + SDL_GetError();
        return result;
    }
    made->textures_ = std::make_unique<SoftwareTextures>(made->renderer_);
    made->stretched_ = std::make_unique<StretchedPictures>(made->renderer_, *made->textures_);
    result.renderer = std::move(made);
    return result;
}

SoftwareRenderer::~SoftwareRenderer() {
    stretched_.reset();
    textures_.reset();
    if (canvas_ != nullptr) SDL_DestroyTexture(canvas_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (anchor_ != nullptr) SDL_FreeSurface(anchor_);
}

bool SoftwareRenderer::attach_current_context() {
    return ImGui_ImplSDLRenderer_Init(renderer_);
}

// A translucent picture at its own size whose rows are mostly opaque (the spectrum plot, whose
// rounded corners alone are not): its opaque rows are copied, the others blended, each run of
// rows in one blit. Blending an opaque pixel gives that pixel, so the picture is the same.
bool SoftwareRenderer::copy_by_rows(SDL_Texture* texture, const PlainImage& image) {
    const auto id = reinterpret_cast<std::uintptr_t>(texture);
    bool done = true;
    int run = image.texels.y;
    const int end = image.texels.y + image.texels.h;
    while (run < end && done) {
        const bool translucent = textures_->row_translucent(id, run);
        int next = run + 1;
        while (next < end && textures_->row_translucent(id, next) == translucent)
            ++next;
        const SDL_Rect texels{image.texels.x, run, image.texels.w, next - run};
        const SDL_Rect pixels{image.pixels.x, image.pixels.y + (run - image.texels.y),
                              image.pixels.w, next - run};
        SDL_SetTextureBlendMode(texture, translucent ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        done = SDL_RenderCopy(renderer_, texture, &texels, &pixels) == 0;
        run = next;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return done;
}

// A picture at its own size is blitted straight, clipped. A stretched one is stretched whole
// (StretchedPictures keeps it, and the rows across, between presents), then blitted clipped:
// SDL's stretcher, given a clipped part, steps through the texture from that part's own rounded
// corner, so a window drawn only where it changed would not match it drawn whole. An opaque
// picture is stretched in the target's own format, so its blit is a plain copy of rows.
bool SoftwareRenderer::copy(SDL_Texture* texture, const PlainImage& image) {
    const auto id = reinterpret_cast<std::uintptr_t>(texture);
    const bool opaque = textures_->opaque(id);
    if (image.texels.w == image.pixels.w && image.texels.h == image.pixels.h) {
        if (!opaque ? !copy_by_rows(texture, image)
                    : SDL_RenderCopy(renderer_, texture, &image.texels, &image.pixels) != 0)
            return false;
        ++blitted_.at_size;
        return true;
    }
    SDL_Texture* picture =
        stretched_->stretched(texture, image.texels, image.pixels.w, image.pixels.h,
                              opaque ? target_format_ : SoftwareTextures::format);
    if (picture == nullptr) return false;
    SDL_SetTextureBlendMode(picture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const SDL_Rect whole{0, 0, image.pixels.w, image.pixels.h};
    if (SDL_RenderCopy(renderer_, picture, &whole, &image.pixels) != 0) return false;
    ++blitted_.stretched;
    return true;
}

// ImGui merges the pictures drawn one after another from one texture (the waterfall's two
// parts) into one command: it is blitted when each of its quads is a plain picture.
bool SoftwareRenderer::copy_pictures(const ImDrawList& list, const ImDrawCmd& command,
                                     SDL_Texture* texture, const ImVec2& offset,
                                     const ImVec2& scale) {
    if (command.ElemCount == 0 || command.ElemCount % 6 != 0 || command.ElemCount > 6 * 8)
        return false;
    int width = 0;
    int height = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) != 0) return false;
    std::optional<PlainImage> images[8];
    const std::size_t count = command.ElemCount / 6;
    for (std::size_t i = 0; i < count; ++i) {
        images[i] = plain_image(list, command, list.IdxBuffer.Data + command.IdxOffset + i * 6,
                                offset, scale, width, height);
        if (!images[i]) return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (!copy(texture, *images[i])) return false;
    }
    return true;
}

// SDL's software renderer sets up every triangle it is given, and every text glyph is a copy of
// its own, even where the clip rectangle leaves nothing of it: a window drawn again only where a
// meter moved would pay for all its text. Only the triangles whose bounds reach into `clip`
// (pixels) are kept; a triangle whose bounds do not cannot cover a pixel centre inside it, and
// the two halves of a rectangle share their bounds, so SDL still sees them as one rectangle.
//
// SDL also walks every pixel of a triangle's bounds. ImGui fills a convex shape (a panel's
// rounded rectangle) as a fan from one corner, whose long thin triangles each span most of
// the shape: a fan of one colour is cut instead into a zigzag of triangles that each span
// little more than their own area. The shape and each pixel's colour stay the same.
//
// An opaque fan that covers the whole clip (a window drawn again only inside one of its panels,
// the usual case for a meter) is drawn as the clip's rectangle in its colour instead: SDL fills
// that as one rectangle, where the triangles reaching into the clip would each be walked over
// their bounds. Every pixel the clip lets through is inside the fan and takes the same colour.
//
// Returns the triangles to draw: the command's own when nothing changed, else kept_indices_,
// over the command's vertices or, once a rectangle was added, over a copy of them with its four
// corners after them (kept_vertices_).
SoftwareRenderer::KeptTriangles
SoftwareRenderer::keep_triangles_in(const SDL_Rect& clip, const ImDrawVert* vertices,
                                    int vertex_count, const ImDrawIdx* indices, int index_count,
                                    const ImVec2& offset, const ImVec2& scale) {
    const float left = static_cast<float>(clip.x) / scale.x + offset.x;
    const float top = static_cast<float>(clip.y) / scale.y + offset.y;
    const float right = static_cast<float>(clip.x + clip.w) / scale.x + offset.x;
    const float bottom = static_cast<float>(clip.y + clip.h) / scale.y + offset.y;
    const KeptTriangles own{std::span(indices, static_cast<std::size_t>(index_count)), vertices,
                            vertex_count};
    int used_vertices = 0;
    for (int i = 0; i < index_count; ++i) {
        if (indices[i] >= vertex_count) return own;
        used_vertices = std::max(used_vertices, indices[i] + 1);
    }
    kept_indices_.clear();
    bool changed = false;
    bool rectangles_added = false;
    // Whether the clip's four corners lie inside (or on) the convex polygon of fan_'s corners.
    const auto covers_clip = [&] {
        const auto cross = [](const ImVec2& a, const ImVec2& b, const ImVec2& c) {
            return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        };
        const std::size_t n = fan_.size();
        float area = 0.0f;
        for (std::size_t k = 1; k + 1 < n; ++k)
            area += cross(vertices[fan_[0]].pos, vertices[fan_[k]].pos, vertices[fan_[k + 1]].pos);
        if (area == 0.0f) return false;
        const ImVec2 corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
        for (std::size_t k = 0; k < n; ++k) {
            const ImVec2& a = vertices[fan_[k]].pos;
            const ImVec2& b = vertices[fan_[(k + 1) % n]].pos;
            for (const ImVec2& corner : corners)
                if (cross(a, b, corner) * area < 0.0f) return false;
        }
        return true;
    };
    const auto add_clip_rectangle = [&](const ImDrawVert& look) {
        if (!rectangles_added) {
            kept_vertices_.assign(vertices, vertices + used_vertices);
            rectangles_added = true;
        }
        const auto first = static_cast<ImDrawIdx>(kept_vertices_.size());
        for (const ImVec2& corner :
             {ImVec2(left, top), ImVec2(right, top), ImVec2(right, bottom), ImVec2(left, bottom)})
            kept_vertices_.push_back(ImDrawVert{corner, look.uv, look.col});
        kept_indices_.insert(kept_indices_.end(), {first, static_cast<ImDrawIdx>(first + 1),
                                                   static_cast<ImDrawIdx>(first + 2), first,
                                                   static_cast<ImDrawIdx>(first + 2),
                                                   static_cast<ImDrawIdx>(first + 3)});
    };
    // Four more corners must stay within the index type.
    constexpr int most_vertices = std::numeric_limits<ImDrawIdx>::max() - 64;
    const auto keep = [&](ImDrawIdx a, ImDrawIdx b, ImDrawIdx c) {
        const ImVec2& pa = vertices[a].pos;
        const ImVec2& pb = vertices[b].pos;
        const ImVec2& pc = vertices[c].pos;
        const bool outside =
            std::max({pa.x, pb.x, pc.x}) <= left || std::min({pa.x, pb.x, pc.x}) >= right ||
            std::max({pa.y, pb.y, pc.y}) <= top || std::min({pa.y, pb.y, pc.y}) >= bottom;
        if (outside) {
            changed = true;
            return;
        }
        kept_indices_.insert(kept_indices_.end(), {a, b, c});
    };
    const auto same_look = [&](ImDrawIdx a, ImDrawIdx b) {
        return vertices[a].col == vertices[b].col && vertices[a].uv.x == vertices[b].uv.x &&
               vertices[a].uv.y == vertices[b].uv.y;
    };
    constexpr int least_fan = 4; // triangles
    int i = 0;
    while (i + 2 < index_count) {
        // A fan: (a, b, b + step), (a, b + step, b + 2 step) ..., every corner of one look.
        const ImDrawIdx a = indices[i];
        const int first = indices[i + 1];
        const int step = static_cast<int>(indices[i + 2]) - first;
        int triangles = 0;
        if (step == 1 || step == 2) {
            while (i + 3 * triangles + 2 < index_count) {
                const int at = i + 3 * triangles;
                const int b = first + triangles * step;
                if (indices[at] != a || indices[at + 1] != b || indices[at + 2] != b + step ||
                    !same_look(a, static_cast<ImDrawIdx>(b)) ||
                    !same_look(a, static_cast<ImDrawIdx>(b + step)))
                    break;
                ++triangles;
            }
        }
        if (triangles < least_fan) {
            keep(indices[i], indices[i + 1], indices[i + 2]);
            i += 3;
            continue;
        }
        // The polygon a, first, first + step ... cut from both ends, one corner at a time.
        fan_.clear();
        fan_.push_back(a);
        for (int t = 0; t <= triangles; ++t)
            fan_.push_back(static_cast<ImDrawIdx>(first + t * step));
        changed = true;
        i += 3 * triangles;
        if ((vertices[a].col >> IM_COL32_A_SHIFT & 0xFF) == 0xFF &&
            used_vertices + 4 * (index_count / 3) < most_vertices && covers_clip()) {
            add_clip_rectangle(vertices[a]);
            continue;
        }
        std::size_t low = 0;
        std::size_t high = fan_.size() - 1;
        bool from_low = true;
        while (high - low >= 2) {
            if (from_low) {
                keep(fan_[low], fan_[low + 1], fan_[high]);
                ++low;
            } else {
                keep(fan_[low], fan_[high - 1], fan_[high]);
                --high;
            }
            from_low = !from_low;
        }
    }
    if (!changed) return own;
    if (!rectangles_added) return {kept_indices_, vertices, vertex_count};
    return {kept_indices_, kept_vertices_.data(), static_cast<int>(kept_vertices_.size())};
}

// ImGui's SDL_Renderer backend draws every command as triangles, which SDL's software renderer
// fills pixel by pixel through its generic texture mapper. The console's pictures (waterfall,
// spectrum) are upright quads: those go through SDL's blitter instead (a plain row copy for an
// opaque picture at its own size) and SDL's stretcher when scaled. Everything else is drawn as
// the backend draws it, command for command, each clipped to `area` (pixels) as well.
void SoftwareRenderer::draw(const ImDrawData& data, const SDL_Rect& area) {
    const ImVec2 offset = data.DisplayPos;
    const ImVec2 scale = data.FramebufferScale;
    const int fb_width = static_cast<int>(data.DisplaySize.x * scale.x);
    const int fb_height = static_cast<int>(data.DisplaySize.y * scale.y);
    if (fb_width <= 0 || fb_height <= 0) return;
    const auto area_x0 = static_cast<float>(std::max(area.x, 0));
    const auto area_y0 = static_cast<float>(std::max(area.y, 0));
    const auto area_x1 = static_cast<float>(std::min(area.x + area.w, fb_width));
    const auto area_y1 = static_cast<float>(std::min(area.y + area.h, fb_height));
    const auto reset = [this] {
        SDL_RenderSetViewport(renderer_, nullptr);
        SDL_RenderSetClipRect(renderer_, nullptr);
    };
    reset();
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        for (const ImDrawCmd& command : list.CmdBuffer) {
            if (command.UserCallback != nullptr) {
                if (command.UserCallback == ImDrawCallback_ResetRenderState)
                    reset();
                else
                    command.UserCallback(&list, &command);
                continue;
            }
            const float clip_x0 = std::max((command.ClipRect.x - offset.x) * scale.x, area_x0);
            const float clip_y0 = std::max((command.ClipRect.y - offset.y) * scale.y, area_y0);
            const float clip_x1 = std::min((command.ClipRect.z - offset.x) * scale.x, area_x1);
            const float clip_y1 = std::min((command.ClipRect.w - offset.y) * scale.y, area_y1);
            if (clip_x1 <= clip_x0 || clip_y1 <= clip_y0) continue;
            const SDL_Rect clip{static_cast<int>(clip_x0), static_cast<int>(clip_y0),
                                static_cast<int>(clip_x1 - clip_x0),
                                static_cast<int>(clip_y1 - clip_y0)};
            SDL_RenderSetClipRect(renderer_, &clip);
            auto* texture = static_cast<SDL_Texture*>(command.GetTexID());
            const auto id = reinterpret_cast<std::uintptr_t>(texture);
            if (texture != nullptr && textures_->version(id) != 0 &&
                copy_pictures(list, command, texture, offset, scale))
                continue;
            const ImDrawVert* vertices = list.VtxBuffer.Data + command.VtxOffset;
            const int vertex_count = list.VtxBuffer.Size - static_cast<int>(command.VtxOffset);
            const KeptTriangles kept = keep_triangles_in(
                clip, vertices, vertex_count, list.IdxBuffer.Data + command.IdxOffset,
                static_cast<int>(command.ElemCount), offset, scale);
            if (kept.indices.empty()) continue;
            const auto* base = reinterpret_cast<const char*>(kept.vertices);
            SDL_RenderGeometryRaw(
                renderer_, texture,
                reinterpret_cast<const float*>(base + offsetof(ImDrawVert, pos)),
                static_cast<int>(sizeof(ImDrawVert)),
                reinterpret_cast<const SDL_Color*>(base + offsetof(ImDrawVert, col)),
                static_cast<int>(sizeof(ImDrawVert)),
                reinterpret_cast<const float*>(base + offsetof(ImDrawVert, uv)),
                static_cast<int>(sizeof(ImDrawVert)), kept.vertex_count, kept.indices.data(),
                static_cast<int>(kept.indices.size()), static_cast<int>(sizeof(ImDrawIdx)));
        }
    }
    reset();
}

// One canvas serves every window: each present redraws the whole of its damaged rectangles, so
// what the canvas held from another window never shows. It grows to the largest window.
// The canvas takes the windows' format when that is the textures' own without alpha (XRGB8888,
// on X11 and Windows): the rectangle read back is then copied as it is, and the pictures are
// blitted onto it with their colour channels in place. Any other window format is converted
// once, as the rectangle is read back into the window.
bool SoftwareRenderer::fit_canvas(int width, int height, Uint32 window_format) {
    const Uint32 format = window_format == SDL_PIXELFORMAT_RGB888 ? Uint32{SDL_PIXELFORMAT_RGB888}
                                                                  : SoftwareTextures::format;
    if (canvas_ != nullptr && width <= canvas_width_ && height <= canvas_height_ &&
        format == canvas_format_)
        return true;
    const int new_width = std::max(width, canvas_width_);
    const int new_height = std::max(height, canvas_height_);
    SDL_SetRenderTarget(renderer_, nullptr);
    if (canvas_ != nullptr) SDL_DestroyTexture(canvas_);
    canvas_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, new_width, new_height);
    if (canvas_ == nullptr) return false;
    canvas_width_ = new_width;
    canvas_height_ = new_height;
    canvas_format_ = format;
    return true;
}

// Each damaged rectangle cleared to the window's background, then `data` drawn inside it, on
// whatever the renderer's target is. The rectangles do not overlap, so no pixel is blended twice.
void SoftwareRenderer::fill_and_draw(const ImDrawData& data, std::span<const SDL_Rect> rects,
                                     SDL_Color background) {
    for (const SDL_Rect& rect : rects) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b, 255);
        SDL_RenderFillRect(renderer_, &rect);
        draw(data, rect);
    }
}

namespace {

long pixels_in(std::span<const SDL_Rect> rects) {
    long pixels = 0;
    for (const SDL_Rect& rect : rects)
        pixels += static_cast<long>(rect.w) * rect.h;
    return pixels;
}

} // namespace

// A window whose surface has the renderer's own format (XRGB8888, on X11) is drawn straight
// into that surface's pixels, with no canvas to read back: for the length of the present the
// renderer's target surface is lent the window's pixels, and given back its own once every
// queued command has run.
SoftwareRenderer::Presented
SoftwareRenderer::present_in_place(SDL_Window* window, SDL_Surface* surface, const ImDrawData& data,
                                   std::span<const SDL_Rect> rects, SDL_Color background) {
    Presented result;
    target_format_ = anchor_->format->format;
    SDL_SetRenderTarget(renderer_, nullptr);
    const auto lend = [this](void* pixels, int width, int height, int pitch) {
        anchor_->pixels = pixels;
        anchor_->w = width;
        anchor_->h = height;
        anchor_->pitch = pitch;
        SDL_SetClipRect(anchor_, nullptr);
        SDL_RenderSetViewport(renderer_, nullptr);
    };
    lend(surface->pixels, surface->w, surface->h, surface->pitch);
    fill_and_draw(data, rects, background);
    const bool drawn = SDL_RenderFlush(renderer_) == 0;
    lend(&anchor_pixel_, 1, 1, 4);
    if (!drawn ||
        SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size())) != 0) {
        result.error = SDL_GetError();
        return result;
    }
    result.pixels = pixels_in(rects);
    return result;
}

SoftwareRenderer::Presented SoftwareRenderer::present(SDL_Window* window, const ImDrawData& data,
                                                      const DamageList& damage,
                                                      SDL_Color background) {
    Presented result;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) {
        result.error = SDL_GetError();
        return result;
    }
    SDL_Surface*& last = surfaces_[window];
    const bool surface_new = last != surface;
    last = surface;
    const SDL_Rect bounds{0, 0, surface->w, surface->h};
    rects_.clear();
    const PixelBox whole = whole_display(data);
    for (const PixelBox& box : surface_new ? std::span(&whole, 1) : damage.boxes()) {
        SDL_Rect rect = sdl_rect(box);
        if (SDL_IntersectRect(&rect, &bounds, &rect)) rects_.push_back(rect);
    }
    if (rects_.empty()) return result;
    if (surface->format->format == anchor_->format->format && !SDL_MUSTLOCK(surface))
        return present_in_place(window, surface, data, rects_, background);
    if (!fit_canvas(surface->w, surface->h, surface->format->format) ||
        SDL_SetRenderTarget(renderer_, canvas_) != 0) {
        result.error = SDL_GetError();
        return result;
    }
    target_format_ = canvas_format_;
    fill_and_draw(data, rects_, background);
    // Reading flushes the renderer's queued commands, then copies each rectangle into the
    // window's pixels, row by row in the surface's own format.
    for (const SDL_Rect& rect : rects_) {
        auto* at = static_cast<Uint8*>(surface->pixels) + rect.y * surface->pitch +
                   rect.x * surface->format->BytesPerPixel;
        if (SDL_RenderReadPixels(renderer_, &rect, surface->format->format, at, surface->pitch) !=
            0) {
            result.error = SDL_GetError();
            return result;
        }
    }
    if (SDL_UpdateWindowSurfaceRects(window, rects_.data(), static_cast<int>(rects_.size())) != 0) {
        result.error = SDL_GetError();
        return result;
    }
    result.pixels = pixels_in(rects_);
    return result;
}

} // namespace kovarel
