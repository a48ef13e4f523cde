#include "gui/scope/waterfall_upload.h"

#include <algorithm>

#include "gui/scope/fitted_texture.h"

namespace kovarel {

namespace {

std::span<const std::uint8_t> row_bytes(const ScopeState& scope, std::size_t first,
                                        std::size_t count) {
    const std::size_t width = static_cast<std::size_t>(scope.settings.line_width);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(scope.pixels.data());
    return {bytes + first * width * 4, count * width * 4};
}

void upload_rows(ScopeState& scope, ViewportHost& host) {
    WaterfallTexture& texture = scope.texture;
    const std::size_t depth = static_cast<std::size_t>(scope.settings.depth);
    const int width = texture.width;
    // Ignorable: the areas come from the texture's own size, so the host refuses only a texture
    // it no longer holds or a GL fault; the picture stays the last one, nothing to act on.
    if (texture.whole_pending || texture.rows_pending >= depth) {
        (void)host.update_texture(texture.handle,
                                  whole_texture(width, texture.height, row_bytes(scope, 0, depth)));
    } else {
        for (const RowSpan& rows : new_row_spans(scope.head, texture.rows_pending, depth)) {
            const PixelArea area{0, static_cast<int>(rows.first), width,
                                 static_cast<int>(rows.count),
                                 row_bytes(scope, rows.first, rows.count)};
            (void)host.update_texture(texture.handle, area);
        }
    }
    texture.head = scope.head;
    texture.rows_pending = 0;
    texture.whole_pending = false;
}

} // namespace

std::vector<RowSpan> new_row_spans(std::size_t head, std::size_t rows, std::size_t depth) {
    if (rows == 0 || depth == 0) return {};
    rows = std::min(rows, depth);
    const std::size_t before_wrap = std::min(rows, depth - head);
    std::vector<RowSpan> spans{{head, before_wrap}};
    if (rows > before_wrap) spans.push_back({0, rows - before_wrap});
    return spans;
}

bool refresh_scope_picture(ScopeState& scope, ViewportHost& host, ConsoleInstant now) {
    WaterfallTexture& texture = scope.texture;
    if (!scope.texture_dirty) return false;
    if (texture.last_upload && now - *texture.last_upload < scope_picture_period) {
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(
            scope_picture_period - (now - *texture.last_upload));
        host.request_redraw_after(wait);
        return false;
    }
    const int width = static_cast<int>(scope.settings.line_width);
    const int height = static_cast<int>(scope.settings.depth);
    // A texture of another size would take the new rows past its edge: it is made again, and
    // a size the renderer refused is not asked for again until the size changes.
    const TextureFit fit = fit_texture(texture, host, width, height);
    if (fit == TextureFit::made) texture.whole_pending = true;
    if (fit != TextureFit::refused) upload_rows(scope, host);
    scope.shown = scope.smoothed;
    scope.texture_dirty = false;
    texture.last_upload = now;
    return true;
}

} // namespace kovarel
