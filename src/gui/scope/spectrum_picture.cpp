#include "gui/scope/spectrum_picture.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "gui/scope/fitted_texture.h"
#include "gui/scope/scope_colours.h"

namespace kovarel {
namespace {

constexpr float corner_radius = 4.0f;  // points
constexpr float line_thickness = 1.5f; // points
constexpr float grid_thickness = 1.0f; // points
constexpr float dash_length = 3.0f;    // points
constexpr float dash_period = 6.0f;    // points

float overlap(float a0, float a1, float b0, float b1) {
    return std::max(0.0f, std::min(a1, b1) - std::max(a0, b0));
}

// A channel value 0..255 rounded to its byte (values are never negative here).
PackedRgba to_byte(float value) {
    return static_cast<PackedRgba>(std::min(value, 255.0f) + 0.5f);
}

// Straight-alpha "over": `colour` at `alpha` (0..1) over what the pixel holds.
void blend(PackedRgba& pixel, Rgb colour, float alpha) {
    if (alpha <= 0.0f) return;
    alpha = std::min(alpha, 1.0f);
    if ((pixel >> 24) == 0xFF) { // over an opaque pixel, the usual case: no division
        const float keep = 1.0f - alpha;
        const auto mix = [&](int shift, std::uint8_t over) {
            return to_byte(over * alpha + static_cast<float>((pixel >> shift) & 0xFF) * keep)
                   << shift;
        };
        pixel = mix(0, colour.r) | mix(8, colour.g) | mix(16, colour.b) | PackedRgba{0xFF} << 24;
        return;
    }
    const float under_alpha = static_cast<float>(pixel >> 24) / 255.0f;
    const float out_alpha = alpha + under_alpha * (1.0f - alpha);
    const auto channel = [&](int shift, std::uint8_t over) {
        const float under = static_cast<float>((pixel >> shift) & 0xFF);
        const float value = (over * alpha + under * under_alpha * (1.0f - alpha)) / out_alpha;
        return to_byte(std::max(value, 0.0f)) << shift;
    };
    pixel = channel(0, colour.r) | channel(8, colour.g) | channel(16, colour.b) |
            to_byte(out_alpha * 255.0f) << 24;
}

// The last blend done, to reuse for the next pixel of the same weight over the same pixel.
struct Blend {
    PackedRgba under = 0;
    PackedRgba result = 0;
    float weight = -1.0f;

    void take(PackedRgba& pixel, Rgb colour, float with) {
        if (with != weight || pixel != under) {
            under = pixel;
            weight = with;
            blend(pixel, colour, with);
            result = pixel;
            return;
        }
        pixel = result;
    }
};

class Canvas {
  public:
    Canvas(std::vector<PackedRgba>& pixels, int width, int height)
        : pixels_(pixels), width_(width), height_(height) {}

    PackedRgba& at(int x, int y) {
        return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                       static_cast<std::size_t>(x)];
    }

    // A vertical band [left, right) in pixels from `top` to `bottom`, coverage-weighted.
    void band(float left, float right, float top, float bottom, Rgb colour, float alpha) {
        const int first = std::max(0, static_cast<int>(std::floor(left)));
        const int last = std::min(width_ - 1, static_cast<int>(std::ceil(right)) - 1);
        const int row_first = std::max(0, static_cast<int>(std::floor(top)));
        const int row_last = std::min(height_ - 1, static_cast<int>(std::ceil(bottom)) - 1);
        if (first > last || row_first > row_last) return;
        const float first_row_cover =
            overlap(static_cast<float>(row_first), row_first + 1.0f, top, bottom);
        const float last_row_cover =
            overlap(static_cast<float>(row_last), row_last + 1.0f, top, bottom);
        // Most pixels of a band take the same weight over the same pixel (a fill column over
        // the plain background): the last blend is reused for them, with the same result.
        Blend previous;
        for (int x = first; x <= last; ++x) {
            const float across = overlap(static_cast<float>(x), x + 1.0f, left, right);
            const float full = alpha * across; // the rows between the first and the last
            PackedRgba* pixel = &at(x, row_first);
            previous.take(*pixel, colour, full * first_row_cover);
            if (row_last == row_first) continue;
            for (int y = row_first + 1; y < row_last; ++y) {
                pixel += width_;
                previous.take(*pixel, colour, full);
            }
            previous.take(*(pixel + width_), colour, full * last_row_cover);
        }
    }

    int width() const { return width_; }
    int height() const { return height_; }

  private:
    std::vector<PackedRgba>& pixels_;
    int width_;
    int height_;
};

// The rounded corners: pixels outside the quarter circles become transparent, those on the
// edge partly so.
void round_corners(Canvas& canvas, float radius) {
    const int reach = static_cast<int>(std::ceil(radius));
    const float w = static_cast<float>(canvas.width());
    const float h = static_cast<float>(canvas.height());
    for (int dy = 0; dy < std::min(reach, canvas.height()); ++dy) {
        for (int dx = 0; dx < std::min(reach, canvas.width()); ++dx) {
            const float cx = radius - (dx + 0.5f);
            const float cy = radius - (dy + 0.5f);
            const float coverage = std::clamp(radius - std::hypot(cx, cy) + 0.5f, 0.0f, 1.0f);
            if (coverage >= 1.0f) continue;
            const int xs[2] = {dx, static_cast<int>(w) - 1 - dx};
            const int ys[2] = {dy, static_cast<int>(h) - 1 - dy};
            for (int x : xs) {
                for (int y : ys) {
                    PackedRgba& pixel = canvas.at(x, y);
                    const float alpha = static_cast<float>(pixel >> 24) * coverage;
                    pixel = (pixel & 0x00FFFFFFu) | static_cast<PackedRgba>(std::lround(alpha))
                                                        << 24;
                }
            }
        }
    }
}

// The line's colour for every mean of two amplitudes, worked out once.
const std::array<Rgb, 256>& colours() {
    static const std::array<Rgb, 256> table = [] {
        std::array<Rgb, 256> made{};
        for (int mean = 0; mean < 256; ++mean)
            made[static_cast<std::size_t>(mean)] = spectrum_colour(mean);
        return made;
    }();
    return table;
}

// The line through the points: y (pixels) at x (pixels), and the pair whose colour x takes.
class Polyline {
  public:
    // Each point's place is worked out once: the line and the fill ask for them several times
    // a column.
    Polyline(const ScopeLineData& line, float width, float height) : line_(line), width_(width) {
        xs_.reserve(line.size());
        ys_.reserve(line.size());
        for (std::size_t i = 0; i < line.size(); ++i) {
            xs_.push_back(static_cast<float>(i) * width / static_cast<float>(line.size()));
            ys_.push_back(height - std::min(line[i] / 160.0f, 1.0f) * height);
        }
    }

    std::size_t size() const { return line_.size(); }
    float x(std::size_t i) const { return xs_[i]; }
    float y(std::size_t i) const { return ys_[i]; }
    float last_x() const { return xs_.back(); }

    std::size_t pair_at(float at) const {
        const auto i = static_cast<std::size_t>(
            std::max(0.0f, std::floor(at * static_cast<float>(line_.size()) / width_)));
        return std::min(i, line_.size() - 2);
    }
    float y_at(float at) const {
        const std::size_t i = pair_at(at);
        const float t = (at - xs_[i]) / (xs_[i + 1] - xs_[i]);
        return ys_[i] + (ys_[i + 1] - ys_[i]) * std::clamp(t, 0.0f, 1.0f);
    }
    Rgb colour(std::size_t pair) const { return colours()[(line_[pair] + line_[pair + 1]) / 2]; }

  private:
    const ScopeLineData& line_;
    float width_;
    std::vector<float> xs_;
    std::vector<float> ys_;
};

} // namespace

void paint_spectrum(const SpectrumScene& scene, const ScopeLineData& line,
                    std::vector<PackedRgba>& pixels) {
    const int width = std::max(scene.width, 0);
    const int height = std::max(scene.height, 0);
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                  pack_rgba(plot_background.rgb));
    if (width == 0 || height == 0) return;
    Canvas canvas(pixels, width, height);
    const float scale = scene.pixels_per_point > 0.0f ? scene.pixels_per_point : 1.0f;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    round_corners(canvas, corner_radius * scale);

    const float grid_half = grid_thickness * scale / 2.0f;
    for (int k = 1; k <= 9; ++k) {
        const float x = k * w / 10.0f;
        canvas.band(x - grid_half, x + grid_half, 0.0f, h, plot_grid.rgb, 1.0f);
    }
    for (int k = 1; k <= 3; ++k) {
        const float y = k * h / 4.0f;
        canvas.band(0.0f, w, y - grid_half, y + grid_half, plot_grid.rgb, 1.0f);
    }
    const float centre = w / 2.0f;
    for (float y = 0.0f; y < h; y += dash_period * scale)
        canvas.band(centre - grid_half, centre + grid_half, y, std::min(y + dash_length * scale, h),
                    plot_centre_dash.rgb, plot_centre_dash.alpha / 255.0f);
    const float cursor = w * std::clamp(scene.cursor_fraction, 0.0f, 1.0f);
    canvas.band(cursor - grid_half, cursor + grid_half, 0.0f, h, cursor_line.rgb,
                cursor_line.alpha / 255.0f);

    if (line.size() < 2) return;
    const Polyline points(line, w, h);
    const float end = points.last_x();
    const float fill_alpha = spectrum_fill_alpha / 255.0f;
    // The fill: each column under the line, down to the bottom, in its pair's colour.
    for (int column = 0; column < width; ++column) {
        const float middle = column + 0.5f;
        if (middle > end) break;
        const float top = points.y_at(middle);
        canvas.band(static_cast<float>(column), column + 1.0f, top, h,
                    points.colour(points.pair_at(middle)), fill_alpha);
    }
    // The line: in each column, from the highest to the lowest point it passes through there,
    // widened by half its thickness above and below.
    const float half = line_thickness * scale / 2.0f;
    float y_left = points.y_at(0.0f); // each column's left edge is the last one's right edge
    for (int column = 0; column < width; ++column) {
        const float left = static_cast<float>(column);
        const float right = std::min(left + 1.0f, end);
        if (right <= left) break;
        const float y_right = points.y_at(right);
        float low = std::min(y_left, y_right);
        float high = std::max(y_left, y_right);
        y_left = y_right;
        for (std::size_t i = points.pair_at(left) + 1; i < points.size() && points.x(i) < right;
             ++i) {
            low = std::min(low, points.y(i));
            high = std::max(high, points.y(i));
        }
        canvas.band(left, right, low - half, high + half,
                    points.colour(points.pair_at(left + 0.5f)), 1.0f);
    }
}

void refresh_spectrum_texture(ScopeState& scope, ViewportHost& host, bool line_changed) {
    SpectrumTexture& texture = scope.spectrum;
    if (scope.spectrum_width <= 0 || scope.spectrum_height <= 0) return;
    const SpectrumScene scene{scope.spectrum_width, scope.spectrum_height, scope.pixels_per_point,
                              scope.cursor_shown ? scope.cursor_fraction : 0.5f};
    const TextureFit fit = fit_texture(texture, host, scene.width, scene.height);
    if (fit == TextureFit::refused) return;
    if (fit == TextureFit::kept && !line_changed && texture.painted == scene) return;
    paint_spectrum(scene, scope.shown, texture.pixels);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(texture.pixels.data());
    // Ignorable, as for the waterfall's rows: the picture stays the last one.
    (void)host.update_texture(texture.handle, whole_texture(scene.width, scene.height,
                                                            {bytes, texture.pixels.size() * 4}));
    texture.painted = scene;
}

} // namespace kovarel
