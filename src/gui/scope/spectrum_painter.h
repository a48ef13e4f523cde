#pragma once
// The spectrum plot painted for a new line with each sweep: the same pixels as paint_spectrum
// (spectrum_picture.h) in less time. The background, grid, dashes and cursor line change only
// with the plot's size, scale or cursor: they are kept, each different column of them once (most
// are alike), and copied. Each column is then painted down its own contiguous pixels, where
// paint_spectrum steps down rows a picture's width apart, and the picture turned back to rows at
// the end. Under the line a column's fill is blended at one weight over the few pixel values the
// background holds: each column keeps its last two such blends and reuses them, SSE2 four rows at a
// time.
#include <cstdint>
#include <vector>

#include "gui/scope/spectrum_layers.h"
#include "gui/scope/spectrum_scene.h"
#include "gui/scope/waterfall_palette.h"

namespace kovarel {

class SpectrumPainter {
  public:
    // The plain path takes one pixel at a time; the SSE2 path (where the processor has it) four,
    // and gives the same pixels.
    enum class Path { plain, sse2 };

    // The plot of `line` in `scene` into `pixels`, RGBA bytes in memory order, top row first.
    void paint(const SpectrumScene& scene, const ScopeLineData& line,
               std::vector<PackedRgba>& pixels, Path path = Path::sse2);

  private:
    void make_background(const SpectrumScene& scene);
    void paint_column(const PlotColumn& column, const PackedRgba* background, PackedRgba* out,
                      Path path) const;

    SpectrumScene background_scene_{};
    bool background_made_ = false;
    // The background's different columns, one after another, and which of them each column is.
    std::vector<PackedRgba> background_columns_;
    std::vector<std::size_t> column_kinds_;
    std::vector<PlotColumn> columns_;
    std::vector<PackedRgba> painted_; // a few columns being painted, one after another
};

} // namespace kovarel
