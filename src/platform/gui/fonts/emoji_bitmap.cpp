#include "platform/gui/fonts/emoji_bitmap.h"

#include <algorithm>
#include <cmath>

namespace kovarel {
namespace {

// Source span [first, last) of destination cell `index` when `source` cells shrink to `target`.
struct Span {
    int first;
    int last;
};

Span source_span(int index, int source, int target) {
    const double scale = static_cast<double>(source) / target;
    int first = static_cast<int>(std::floor(index * scale));
    int last = static_cast<int>(std::floor((index + 1) * scale));
    first = std::clamp(first, 0, source - 1);
    last = std::clamp(std::max(last, first + 1), first + 1, source);
    return {first, last};
}

int target_width_of(int width, int height, int target_height) {
    return std::max(
        1, static_cast<int>(std::lround(static_cast<double>(width) * target_height / height)));
}

// Shrinks premultiplied 4-channel pixels read by `channel(x, y, c)` (c: 0 red ... 3 alpha).
template <typename Channel>
RgbaImage shrink(int width, int height, int target_height, Channel channel) {
    RgbaImage image;
    if (width <= 0 || height <= 0 || target_height <= 0) return image;
    image.height = target_height;
    image.width = target_width_of(width, height, target_height);
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height * 4, 0);
    for (int y = 0; y < image.height; ++y) {
        const Span rows = source_span(y, height, image.height);
        for (int x = 0; x < image.width; ++x) {
            const Span columns = source_span(x, width, image.width);
            std::uint32_t sum[4] = {0, 0, 0, 0};
            for (int sy = rows.first; sy < rows.last; ++sy) {
                for (int sx = columns.first; sx < columns.last; ++sx) {
                    for (int c = 0; c < 4; ++c)
                        sum[c] += channel(sx, sy, c);
                }
            }
            const double count = static_cast<double>(rows.last - rows.first) *
                                 static_cast<double>(columns.last - columns.first);
            const double alpha = static_cast<double>(sum[3]) / count;
            std::uint8_t* out = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
            for (int c = 0; c < 3; ++c) {
                const double straight =
                    alpha > 0.0 ? (static_cast<double>(sum[c]) / count) * 255.0 / alpha : 0.0;
                out[c] = static_cast<std::uint8_t>(std::clamp(std::lround(straight), 0L, 255L));
            }
            out[3] = static_cast<std::uint8_t>(std::clamp(std::lround(alpha), 0L, 255L));
        }
    }
    return image;
}

} // namespace

RgbaImage scale_premultiplied_bgra(const std::uint8_t* bgra, int width, int height, int pitch,
                                   int target_height) {
    constexpr int rgba_within_bgra[4] = {2, 1, 0, 3}; // red, green, blue, alpha within BGRA
    return shrink(width, height, target_height, [&](int x, int y, int c) {
        return std::uint32_t{
            bgra[static_cast<std::size_t>(y) * pitch + x * 4 + rgba_within_bgra[c]]};
    });
}

RgbaImage scale_coverage(const std::uint8_t* coverage, int width, int height, int pitch,
                         int target_height) {
    return shrink(width, height, target_height, [&](int x, int y, int) {
        // White premultiplied by coverage: every channel equals the coverage.
        return std::uint32_t{coverage[static_cast<std::size_t>(y) * pitch + x]};
    });
}

} // namespace kovarel
