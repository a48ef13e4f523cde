#include "gui/scope/spectrum_layers.h"

#include <algorithm>
#include <array>
#include <cmath>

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

// floor and ceil as whole numbers, for values well inside an int's range, without a call into the
// maths library: the cast rounds toward zero, which is floor for what is not negative (and 0 for
// what is, where these callers clamp at 0 anyway) and ceil once one is added past a fraction.
int floor_at_least_zero(float value) {
    return std::max(0, static_cast<int>(value));
}
int ceil_of(float value) {
    const int toward_zero = static_cast<int>(value);
    return toward_zero + (static_cast<float>(toward_zero) < value ? 1 : 0);
}

// The band [left, right) x [top, bottom) in pixel column `x` at `alpha` into `band` (written
// in place: a band returned through the stack was read back before its bytes had landed);
// empty outside the plot.
void set_column_band(ColumnBand& band, int x, float left, float right, float top, float bottom,
                     int height, Rgb colour, float alpha) {
    const int row_first = floor_at_least_zero(top);
    const int row_last = std::min(height - 1, ceil_of(bottom) - 1);
    if (row_first > row_last) {
        band = ColumnBand{};
        return;
    }
    const float first_row_cover =
        overlap(static_cast<float>(row_first), row_first + 1.0f, top, bottom);
    const float last_row_cover =
        overlap(static_cast<float>(row_last), row_last + 1.0f, top, bottom);
    const float across = overlap(static_cast<float>(x), x + 1.0f, left, right);
    const float full = alpha * across;
    band.first_row = row_first;
    band.last_row = row_last;
    band.first_weight = full * first_row_cover;
    band.full_weight = full;
    band.last_weight = full * last_row_cover;
    band.colour = colour;
}

class Canvas {
  public:
    Canvas(std::vector<PackedRgba>& pixels, int width, int height)
        : pixels_(pixels), width_(width), height_(height) {}

    PackedRgba& at(int x, int y) {
        return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                       static_cast<std::size_t>(x)];
    }

    // A band [left, right) in pixels from `top` to `bottom`, coverage-weighted.
    void band(float left, float right, float top, float bottom, Rgb colour, float alpha) {
        const int first = floor_at_least_zero(left);
        const int last = std::min(width_ - 1, ceil_of(right) - 1);
        for (int x = first; x <= last; ++x) {
            ColumnBand rows;
            set_column_band(rows, x, left, right, top, bottom, height_, colour, alpha);
            for (int y = rows.first_row; y <= rows.last_row; ++y)
                blend_over(at(x, y), colour, rows.weight_at(y));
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
            floor_at_least_zero(at * static_cast<float>(line_.size()) / width_));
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

float pixel_scale(const SpectrumScene& scene) {
    return scene.pixels_per_point > 0.0f ? scene.pixels_per_point : 1.0f;
}

} // namespace

void paint_plot_background(const SpectrumScene& scene, std::vector<PackedRgba>& pixels) {
    const int width = std::max(scene.width, 0);
    const int height = std::max(scene.height, 0);
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                  pack_rgba(plot_background.rgb));
    if (width == 0 || height == 0) return;
    Canvas canvas(pixels, width, height);
    const float scale = pixel_scale(scene);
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
}

void plot_columns(const SpectrumScene& scene, const ScopeLineData& line,
                  std::vector<PlotColumn>& columns) {
    const int width = std::max(scene.width, 0);
    const int height = std::max(scene.height, 0);
    columns.assign(static_cast<std::size_t>(width), PlotColumn{});
    if (line.size() < 2 || width == 0 || height == 0) return;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const Polyline points(line, w, h);
    const float end = points.last_x();
    const float fill_alpha = spectrum_fill_alpha / 255.0f;
    // The fill: each column under the line, down to the bottom, in its pair's colour.
    for (int column = 0; column < width; ++column) {
        const float middle = column + 0.5f;
        if (middle > end) break;
        const float top = points.y_at(middle);
        set_column_band(columns[static_cast<std::size_t>(column)].fill, column,
                        static_cast<float>(column), column + 1.0f, top, h, height,
                        points.colour(points.pair_at(middle)), fill_alpha);
    }
    // The line: in each column, from the highest to the lowest point it passes through there,
    // widened by half its thickness above and below.
    const float half = line_thickness * pixel_scale(scene) / 2.0f;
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
        set_column_band(columns[static_cast<std::size_t>(column)].line, column, left, right,
                        low - half, high + half, height, points.colour(points.pair_at(left + 0.5f)),
                        1.0f);
    }
}

} // namespace kovarel
