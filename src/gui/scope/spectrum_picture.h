#pragma once
// The spectrum plot painted on the CPU into a picture the size of the plot in pixels, then drawn
// as one textured rectangle. Drawn by the toolkit, the line and its fill are some four thousand
// thin triangles per sweep, which a software renderer sets up one by one; painted here they cost
// one pass over the plot's pixels. The "▼" marker and the cursor text stay text on top.
#include <cstdint>
#include <optional>
#include <vector>

#include "gui/scope/scope_state.h"

namespace kovarel {

// Paints, in this order: the background with rounded corners (outside them transparent), the
// grid (nine vertical and three horizontal lines), the centre dashes, the cursor line, then for
// each pair of neighbouring points the fill down to the bottom in the pair's colour at the fill
// alpha, then the 1.5-point line between them. Colours are blended with straight alpha. The
// pixels are RGBA bytes in memory order, top row first. Each layer is blended down its columns
// as the arithmetic reads: this is the picture the window's SpectrumPainter gives faster.
void paint_spectrum(const SpectrumScene& scene, const ScopeLineData& line,
                    std::vector<PackedRgba>& pixels);

// Once per frame while the spectrum window is shown, after the waterfall's picture: paints and
// uploads the plot again (with the texture's SpectrumPainter) when the line drawn (`line_changed`), the cursor or the plot's size
// changed, making the texture (again) at a new size. The size is the one the last frame laid
// out (`scope.spectrum_wanted`); nothing is done before a frame has laid it out.
void refresh_spectrum_texture(ScopeState& scope, ViewportHost& host, bool line_changed);

} // namespace kovarel
