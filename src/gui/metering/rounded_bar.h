#pragma once
// A meter's bar with rounded ends laid out as whole-pixel rectangles: the outline one pixel wide
// and the fill inside it. Drawn by the toolkit, a rounded bar is a fan and its anti-aliased
// fringe, and its outline a stroke of textured quads: some eighty small triangles, which a
// software renderer sets up one by one with every reading; these rectangles it fills as
// rectangles. The corner is the pixel staircase of a 4-pixel radius (0, 1, 2, 4 pixels in from
// the side on the rows from the middle to the edge), without the fringe's half-covered pixels.
#include <vector>

namespace kovarel {

// A rectangle of whole pixels: [x0, x1) x [y0, y1).
struct PixelBox {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

struct RoundedBarPieces {
    std::vector<PixelBox> outline;
    std::vector<PixelBox> fill;
};

// The pieces of a bar covering `box`; none when the box is too small for its corners (at least
// 9 x 7 pixels), which the caller draws its own way.
RoundedBarPieces rounded_bar_pieces(const PixelBox& box);

} // namespace kovarel
