#include "gui/metering/rounded_bar.h"

namespace kovarel {

RoundedBarPieces rounded_bar_pieces(const PixelBox& box) {
    RoundedBarPieces pieces;
    const int x0 = box.x0;
    const int x1 = box.x1;
    const int y0 = box.y0;
    const int y1 = box.y1;
    if (x1 - x0 < 9 || y1 - y0 < 7) return pieces;
    // How far in from each side the outline starts on the rows from the top (or bottom) edge.
    constexpr int inset[3] = {4, 2, 1};
    for (int row = 0; row < 3; ++row) {
        for (const int y : {y0 + row, y1 - 1 - row}) {
            const int in = inset[row];
            if (row == 0) {
                pieces.outline.push_back({x0 + in, y, x1 - in, y + 1});
                continue;
            }
            // The outline runs from this row's inset to the one of the row nearer the edge.
            const int out = inset[row - 1];
            pieces.outline.push_back({x0 + in, y, x0 + out, y + 1});
            pieces.outline.push_back({x1 - out, y, x1 - in, y + 1});
            pieces.fill.push_back({x0 + out, y, x1 - out, y + 1});
        }
    }
    pieces.outline.push_back({x0, y0 + 3, x0 + 1, y1 - 3});
    pieces.outline.push_back({x1 - 1, y0 + 3, x1, y1 - 3});
    pieces.fill.push_back({x0 + 1, y0 + 3, x1 - 1, y1 - 3});
    return pieces;
}

} // namespace kovarel
