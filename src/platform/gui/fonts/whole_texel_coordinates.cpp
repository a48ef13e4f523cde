#include "platform/gui/fonts/whole_texel_coordinates.h"

#include <cmath>
#include <initializer_list>

namespace kovarel {
namespace {

// How many floats on either side of k / size are tried: the product moves by about one float
// of k per step, so the nearest product to k is within a step or two.
constexpr int nearby_floats = 4;
constexpr float packed_corner_tolerance = 1e-3f;

float product(float coordinate, int size) {
    return coordinate * static_cast<float>(size);
}

float stepped(float from, int steps) {
    float at = from;
    const float toward = steps < 0 ? -INFINITY : INFINITY;
    for (int i = 0; i < std::abs(steps); ++i)
        at = std::nextafter(at, toward);
    return at;
}

// The coordinate `coordinate` means on a side of `size` texels, moved to a whole texel.
float landed(float coordinate, int size) {
    const float at = product(coordinate, size);
    const float whole = std::round(at);
    if (std::fabs(at - whole) > packed_corner_tolerance) return coordinate;
    return whole_texel_coordinate(static_cast<int>(whole), size);
}

} // namespace

float whole_texel_coordinate(int k, int size) {
    const float nearest = static_cast<float>(k) / static_cast<float>(size);
    const float wanted = static_cast<float>(k);
    for (int distance = 0; distance <= nearby_floats; ++distance) {
        for (int steps : {distance, -distance}) {
            const float candidate = stepped(nearest, steps);
            if (product(candidate, size) == wanted) return candidate;
        }
    }
    float candidate = nearest;
    for (int i = 0; i < 2 * nearby_floats && product(candidate, size) < wanted; ++i)
        candidate = stepped(candidate, 1);
    return candidate;
}

void land_glyphs_on_whole_texels(ImFontAtlas& atlas) {
    const int width = atlas.TexWidth;
    const int height = atlas.TexHeight;
    if (width <= 0 || height <= 0) return;
    for (ImFont* font : atlas.Fonts) {
        for (ImFontGlyph& glyph : font->Glyphs) {
            glyph.U0 = landed(glyph.U0, width);
            glyph.U1 = landed(glyph.U1, width);
            glyph.V0 = landed(glyph.V0, height);
            glyph.V1 = landed(glyph.V1, height);
        }
    }
}

} // namespace kovarel
