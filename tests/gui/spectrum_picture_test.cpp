// The spectrum plot painted on the CPU: each layer where the plot's drawing puts it.
#include <gtest/gtest.h>

#include <cmath>

#include "gui/scope/scope_colours.h"
#include "gui/scope/spectrum_picture.h"

namespace kovarel {
namespace {

struct Rgba {
    int r, g, b, a;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

void PrintTo(const Rgba& c, std::ostream* out) {
    *out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// A 100 x 40 plot of ten points; pixel columns 0..99, rows 0..39 from the top.
class Painted {
  public:
    Painted(std::uint8_t amplitude, float cursor) {
        paint_spectrum(SpectrumScene{100, 40, 1.0f, cursor}, ScopeLineData(10, amplitude), pixels_);
    }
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
    EXPECT_GT(strong.at(15, 0).r, 180) << "the line along the top edge";
    EXPECT_LT(strong.at(15, 0).g, 60);
    EXPECT_EQ(strong.at(15, 25), over(red, spectrum_fill_alpha, plot_background.rgb))
        << "filled all the way down";
    const Painted silent(0, 0.5f);
    EXPECT_GT(silent.at(15, 39).g, 150) << "the line along the bottom edge";
    EXPECT_EQ(silent.at(15, 36), opaque(plot_background.rgb)) << "nothing filled";
}

TEST(SpectrumPicture, NoLineOrNoSizePaintsOnlyWhatThereIs) {
    std::vector<PackedRgba> pixels{1, 2, 3};
    paint_spectrum(SpectrumScene{0, 40, 1.0f, 0.5f}, ScopeLineData(10, 80), pixels);
    EXPECT_TRUE(pixels.empty());
    paint_spectrum(SpectrumScene{20, 10, 1.0f, 0.5f}, ScopeLineData(1, 80), pixels);
    EXPECT_EQ(pixels.size(), 200u) << "background, grid and cursor; one point draws no line";
}

} // namespace
} // namespace kovarel
