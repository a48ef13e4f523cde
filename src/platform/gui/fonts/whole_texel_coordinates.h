#pragma once
// Glyph texture coordinates that name whole texels as every renderer reads them. A glyph's
// corner is packed on a whole texel k of a side of `size` texels; ImGui stores it as k / size,
// which for a side that is not a power of two (the atlas's height) is no float exactly. SDL's
// software renderer copies a glyph from the texels (int)(coordinate * size): with the product
// landing at k - 0.00002 it copies from k - 1, and the glyph loses its bottom row or is drawn
// from one row too high. GL samples the texel centres either way.
#include <imgui.h>

namespace kovarel {

// The float nearest k / size whose product with `size`, rounded to float, is k itself; where
// no float is, the first above k / size whose product is not below k. Its product truncates to
// k and rounds to k.
float whole_texel_coordinate(int k, int size);

// Moves every glyph's texture coordinates in the built `atlas` to whole_texel_coordinate of the
// texel they name. A coordinate further than a thousandth of a texel from a whole texel is not
// a packed corner and is left as it is.
void land_glyphs_on_whole_texels(ImFontAtlas& atlas);

} // namespace kovarel
