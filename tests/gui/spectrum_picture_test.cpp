// The spectrum plot painted on the CPU: each layer where the plot's drawing puts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "gui/scope/scope_colours.h"
#include "gui/scope/spectrum_painter.h"
#include "gui/scope/spectrum_picture.h"

namespace kovarel {
namespace {

// Plain ints, so the channels can be compared with small bounds and printed as numbers rather than
// as characters.
struct Rgba {
    int r, g, b, a;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// GoogleTest finds this by its name and argument type when a comparison fails, and prints the four
// channels instead of the raw bytes.
void PrintTo(const Rgba& c, std::ostream* out) {
    *out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// A 100 x 40 plot of ten points; pixel columns 0..99, rows 0..39 from the top.
class Painted {
  public:
    Painted(std::uint8_t amplitude, float cursor) {
        // All ten points share one amplitude, so the line is flat and its row can be worked out by
        // hand. The scale is 1, and the cursor is a fraction of the width.
        paint_spectrum(SpectrumScene{100, 40, 1.0f, cursor}, ScopeLineData(10, amplitude), pixels_);
    }
    // Pixels are stored row by row, with red in the lowest byte and alpha in the highest. x must
    // be within 0..99 and y within 0..39.
    Rgba at(int x, int y) const {
        const PackedRgba p = pixels_[static_cast<std::size_t>(y * 100 + x)];
        return {static_cast<int>(p & 0xFF), static_cast<int>(p >> 8 & 0xFF),
                static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 24)};
    }

  private:
    std::vector<PackedRgba> pixels_;
};

Rgba opaque(Rgb c) {
    return {c.r, c.g, c.b, 255};
}

// `over` at `alpha` (0..255) over an opaque `under`.
Rgba over(Rgb over, int alpha, Rgb under) {
    const auto mix = [&](int o, int u) {
        // 255.0 makes the sum a double, so the result is rounded to the nearest value where
        // integer division would cut it off. 200 at alpha 51 over 0 gives 10'200 / 255 = 40.
        return static_cast<int>(std::lround((o * alpha + u * (255.0 - alpha)) / 255.0));
    };
    return {mix(over.r, under.r), mix(over.g, under.g), mix(over.b, under.b), 255};
}

TEST(SpectrumPicture, LayersLandWhereThePlotDrawsThem) {
    // Amplitude 78: the line at y = 40 - 78 / 160 x 40 = 20.5, the middle of row 20.
    const Painted plot(78, 0.255f); // the cursor line at x = 25.5, column 25
    const Rgb line = spectrum_colour(78);
    const Rgb background = plot_background.rgb;
    struct Case {
        const char* what;
        int x, y;
        Rgba expected;
    };
    // The line is 1.5 pixels thick around y 20.5, from 19.75 to 21.25, so row 20 is fully covered
    // and shows the pure colour. Rows 19 and 21 would be blends. Column 95 is bare because ten
    // points end short of the right edge.
    const Case cases[] = {
        {"background above the line", 15, 5, opaque(background)},
        {"the line, across its thickness", 15, 20, opaque(line)},
        {"the fill under the line", 15, 35, over(line, spectrum_fill_alpha, background)},
        {"the cursor line above the line", 25, 5,
         over(cursor_line.rgb, cursor_line.alpha, background)},
        {"nothing past the last point", 95, 35, opaque(background)},
        {"the top edge between the corners", 50 + 3, 0, opaque(background)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plot.at(c.x, c.y), c.expected) << c.what;
    EXPECT_EQ(plot.at(0, 0).a, 0) << "outside the rounded corner";
    EXPECT_EQ(plot.at(99, 39).a, 0) << "outside the rounded corner";
    EXPECT_EQ(plot.at(4, 4).a, 255) << "inside the rounded corner";
}

TEST(SpectrumPicture, AmplitudesAbove160StopAtTheTopAndZeroSitsOnTheBottom) {
    // Half of the line's 1.5-pixel thickness is past the edge: the edge row shows it at 0.75.
    const Painted strong(250, 0.5f);
    const Rgb red = spectrum_colour(250);
    // Amplitude 250 would put the line at 62.5 pixels above the bottom of a 40-pixel plot, so it
    // is held at y 0. The edge row is a blend, so the channels have bounds here and no exact
    // colour.
    EXPECT_GT(strong.at(15, 0).r, 180) << "the line along the top edge";
    EXPECT_LT(strong.at(15, 0).g, 60);
    EXPECT_EQ(strong.at(15, 25), over(red, spectrum_fill_alpha, plot_background.rgb))
        << "filled all the way down";
    const Painted silent(0, 0.5f);
    EXPECT_GT(silent.at(15, 39).g, 150) << "the line along the bottom edge";
    // The line at y 40 reaches up to 39.25, so row 36 is clear of it and must be bare background.
    EXPECT_EQ(silent.at(15, 36), opaque(plot_background.rgb)) << "nothing filled";
}

TEST(SpectrumPicture, NoLineOrNoSizePaintsOnlyWhatThereIs) {
    // Starts with leftover values, so the empty result shows that a plot of no width clears the
    // buffer instead of leaving the previous picture in it.
    std::vector<PackedRgba> pixels{1, 2, 3};
    paint_spectrum(SpectrumScene{0, 40, 1.0f, 0.5f}, ScopeLineData(10, 80), pixels);
    EXPECT_TRUE(pixels.empty());
    paint_spectrum(SpectrumScene{20, 10, 1.0f, 0.5f}, ScopeLineData(1, 80), pixels);
    EXPECT_EQ(pixels.size(), 200u) << "background, grid and cursor; one point draws no line";
}

// A line of `points` amplitudes: flat at `level`, or noise around it (the radio's usual sweep).
ScopeLineData line_of(std::size_t points, int level, bool noisy, unsigned seed) {
    // The standard fixes this generator's output for a given seed, so each case paints the same
    // line on all platforms. The remainder of 51 gives 0 to 50, which spreads the level by 25
    // either way: 55 becomes 30 to 80, and the clamp keeps the result within a byte.
    std::mt19937 random(seed);
    ScopeLineData line(points);
    for (auto& point : line)
        point = static_cast<std::uint8_t>(
            std::clamp(noisy ? level - 25 + static_cast<int>(random() % 51) : level, 0, 255));
    return line;
}

TEST(SpectrumPicture, PainterGivesTheLayeredPictureToTheBitOnBothPaths) {
    struct Case {
        const char* what;
        SpectrumScene scene;
        ScopeLineData line;
    };
    // The order matters, because one painter goes through all the rows: the cursor moves while the
    // size stays, then the size, the scale and the number of points change. SSE2 handles four
    // pixels at a time, so the widths 333 and 3 leave columns that do not fill a group.
    const Case cases[] = {
        {"the window's plot, noise", {620, 80, 1.0f, 0.5f}, line_of(475, 55, true, 1)},
        {"the same plot, the next sweep", {620, 80, 1.0f, 0.5f}, line_of(475, 55, true, 2)},
        {"the cursor moved", {620, 80, 1.0f, 0.37f}, line_of(475, 55, true, 3)},
        {"strong signals past the top", {620, 80, 1.0f, 0.37f}, line_of(475, 200, true, 4)},
        {"silence on the bottom", {620, 80, 1.0f, 0.37f}, line_of(475, 0, false, 5)},
        {"a flat line", {620, 80, 1.0f, 0.0f}, line_of(475, 80, false, 6)},
        {"odd sizes, a scale of 1.25", {333, 61, 1.25f, 1.0f}, line_of(475, 70, true, 7)},
        {"a scale of 2, more points than pixels", {150, 43, 2.0f, 0.8f}, line_of(689, 90, true, 8)},
        {"three points", {97, 30, 1.0f, 0.5f}, line_of(3, 120, true, 9)},
        {"one point: no line", {97, 30, 1.0f, 0.5f}, line_of(1, 120, true, 10)},
        {"narrower than four columns", {3, 5, 1.0f, 0.5f}, line_of(475, 60, true, 11)},
    };
    // Anything the painter keeps from one call to the next must be renewed when the scene changes;
    // a stale remainder would show up as differing pixels in the following case.
    SpectrumPainter painter; // one for every case, as the window keeps it
    for (const Case& c : cases) {
        std::vector<PackedRgba> layered;
        paint_spectrum(c.scene, c.line, layered);
        for (const SpectrumPainter::Path path :
             {SpectrumPainter::Path::plain, SpectrumPainter::Path::sse2}) {
            std::vector<PackedRgba> painted;
            painter.paint(c.scene, c.line, painted, path);
            ASSERT_EQ(painted.size(), layered.size()) << c.what;
            // Differences are counted and reported once, since a comparison per pixel could print
            // up to 49'600 failures for a 620 x 80 plot.
            std::size_t differing = 0;
            for (std::size_t i = 0; i < painted.size(); ++i)
                differing += painted[i] != layered[i] ? 1 : 0;
            EXPECT_EQ(differing, 0u)
                << c.what << (path == SpectrumPainter::Path::plain ? ", plain" : ", SSE2");
        }
    }
}

} // namespace
} // namespace kovarel
