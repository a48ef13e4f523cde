// The waterfall's colour rule: where an amplitude falls, each palette's colour at every segment
// boundary, and the spectrum line's colours.
#include <gtest/gtest.h>

#include "gui/scope/waterfall_palette.h"

namespace kovarel {
namespace {

struct PaletteCase {
    std::uint8_t palette;
    double t;
    Rgb expected;
};

// Boundaries belong to the upper segment: palette 0 shows it at 0.5 and 0.8, where the lower
// segment would end one short of the upper segment's start.
TEST(WaterfallPalette, ColourAtEverySegmentBoundary) {
    const PaletteCase cases[] = {
        {0, 0.0, {0, 0, 0}},       {0, 0.2, {0, 0, 64}},      {0, 0.5, {0, 200, 164}},
        {0, 0.8, {255, 255, 0}},   {0, 1.0, {255, 0, 0}},     {0, 0.35, {0, 99, 113}},
        {1, 0.0, {68, 1, 84}},     {1, 0.25, {59, 82, 139}},  {1, 0.5, {33, 145, 140}},
        {1, 0.75, {94, 201, 98}},  {1, 1.0, {253, 231, 37}},  {1, 0.125, {63, 41, 111}},
        {2, 0.0, {0, 0, 50}},      {2, 0.5, {45, 120, 152}},  {2, 1.0, {180, 240, 255}},
        {3, 0.0, {0, 0, 4}},       {3, 0.2, {28, 16, 68}},    {3, 0.4, {87, 22, 116}},
        {3, 0.6, {148, 41, 112}},  {3, 0.8, {221, 85, 70}},   {3, 1.0, {252, 253, 191}},
        {4, 0.0, {0, 0, 4}},       {4, 0.2, {31, 11, 72}},    {4, 0.4, {87, 16, 110}},
        {4, 0.6, {143, 37, 98}},   {4, 0.8, {221, 80, 41}},   {4, 1.0, {252, 255, 164}},
        {4, 0.1, {15, 5, 38}},     {5, 0.0, {13, 8, 135}},    {5, 0.2, {84, 2, 163}},
        {5, 0.4, {141, 12, 163}},  {5, 0.6, {190, 52, 133}},  {5, 0.8, {240, 114, 82}},
        {5, 1.0, {240, 249, 33}},  {6, 0.0, {0, 0, 0}},       {6, 0.5, {127, 127, 127}},
        {6, 1.0, {255, 255, 255}}, {9, 1.0, {255, 255, 255}}, {200, 0.5, {127, 127, 127}},
    };
    for (const PaletteCase& c : cases) {
        const Rgb got = palette_colour(c.palette, c.t);
        EXPECT_EQ(got, c.expected) << "palette " << int(c.palette) << " at t = " << c.t << ": ("
                                   << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << ")";
    }
}

TEST(WaterfallPalette, JustBelowABoundaryIsTheLowerSegment) {
    EXPECT_EQ(palette_colour(0, 0.5 - 1e-9), (Rgb{0, 199, 163}));
    EXPECT_EQ(palette_colour(0, 0.8 - 1e-9), (Rgb{254, 254, 0}));
    EXPECT_EQ(palette_colour(3, 0.6 - 1e-9), (Rgb{147, 40, 112}));
}

TEST(WaterfallPalette, AmplitudePositionUsesThresholdAndContrast) {
    const struct {
        std::uint8_t v;
        float threshold;
        float contrast;
        double t;
    } cases[] = {{25, 25.0f, 1.0f, 0.0},      {0, 25.0f, 1.0f, 0.0},
                 {160, 25.0f, 1.0f, 0.84375}, {57, 25.0f, 1.0f, 0.2},
                 {79, 15.0f, 2.5f, 1.0},      {255, 15.0f, 2.5f, 1.0},
                 {95, 15.0f, 0.5f, 0.25},     {151, 150.0f, 5.0f, 5.0 / 160.0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(palette_position(c.v, c.threshold, c.contrast), c.t)
            << int(c.v) << " with threshold " << c.threshold << ", contrast " << c.contrast;
}

TEST(WaterfallPalette, ColourTableFollowsTheSettings) {
    WaterfallSettings settings;
    settings.noise_threshold = 15.0f;
    settings.contrast = 2.5f;
    settings.palette = 6;
    const AmplitudeColours colours = amplitude_colours(settings);
    EXPECT_EQ(colours[79], 0xFFFFFFFFu) << "opaque white";
    EXPECT_EQ(colours[15], 0xFF000000u) << "opaque black";
    EXPECT_EQ(colours[47], pack_rgba({127, 127, 127}));
    settings.palette = 0;
    EXPECT_EQ(amplitude_colours(settings)[79], pack_rgba({255, 0, 0}));
}

TEST(WaterfallPalette, PackedColourIsRedGreenBlueAlphaInMemory) {
    const PackedRgba packed = pack_rgba({1, 2, 3});
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&packed);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 2);
    EXPECT_EQ(bytes[2], 3);
    EXPECT_EQ(bytes[3], 255);
}

TEST(SpectrumColour, GreenThroughYellowToRed) {
    const struct {
        int mean;
        Rgb expected;
    } cases[] = {{0, {0, 220, 80}},   {24, {0, 220, 80}},  {60, {229, 233, 8}},
                 {64, {255, 235, 0}}, {84, {255, 132, 0}}, {104, {255, 30, 0}},
                 {160, {255, 30, 0}}, {255, {255, 30, 0}}};
    for (const auto& c : cases) {
        const Rgb got = spectrum_colour(c.mean);
        EXPECT_EQ(got, c.expected) << "mean " << c.mean << ": (" << int(got.r) << ", " << int(got.g)
                                   << ", " << int(got.b) << ")";
    }
}

} // namespace
} // namespace kovarel
