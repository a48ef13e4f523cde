/*
 * Paints the spectrum as packed pixels: a background, and in each column a translucent fill with a
 * line over it. Work goes column by column, because the fill and line are vertical runs and a
 * column then lies contiguous in memory; turn moves finished batches into the row order of the
 * result. make_background must run before columns are painted, as it prepares the distinct
 * background columns they start from. The caches and work buffers are members reused between
 * calls, so two threads must not paint with one painter at once.
 */
#include "gui/scope/spectrum_painter.h"

#include <algorithm>
#include <cstring>
#include <map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kovarel {
namespace {

// `rows` x `columns` pixels, row r at in + r * in_pitch, turned into out: column c of them at
// out + c * out_pitch.
void turn(const PackedRgba* in, std::size_t rows, std::size_t columns, std::size_t in_pitch,
          PackedRgba* out, std::size_t out_pitch, SpectrumPainter::Path path) {
    // Shared by both ways of turning: the plain loop at the end starts wherever the four-row
    // blocks stopped. Input and output must not overlap, since output is written while input is
    // still being read.
    std::size_t row = 0;
#if defined(__SSE2__)
    if (path == SpectrumPainter::Path::sse2) {
        // Four by four: four rows of four pixels in, four columns of four out.
        for (; row + 4 <= rows; row += 4) {
            std::size_t column = 0;
            for (; column + 4 <= columns; column += 4) {
                const auto at = [&](std::size_t r) {
                    return _mm_loadu_si128(
                        reinterpret_cast<const __m128i*>(in + (row + r) * in_pitch + column));
                };
                const __m128i r0 = at(0), r1 = at(1), r2 = at(2), r3 = at(3);
                // With rows a, b, c, d, low01 is a0 b0 a1 b1 and low23 is c0 d0 c1 d1. Joining
                // their lower halves gives column 0, a0 b0 c0 d0, and their upper halves column 1;
                // the high pair gives columns 2 and 3.
                const __m128i low01 = _mm_unpacklo_epi32(r0, r1);
                const __m128i high01 = _mm_unpackhi_epi32(r0, r1);
                const __m128i low23 = _mm_unpacklo_epi32(r2, r3);
                const __m128i high23 = _mm_unpackhi_epi32(r2, r3);
                const __m128i turned[4] = {
                    _mm_unpacklo_epi64(low01, low23), _mm_unpackhi_epi64(low01, low23),
                    _mm_unpacklo_epi64(high01, high23), _mm_unpackhi_epi64(high01, high23)};
                for (std::size_t c = 0; c < 4; ++c)
                    _mm_storeu_si128(
                        reinterpret_cast<__m128i*>(out + (column + c) * out_pitch + row),
                        turned[c]);
            }
            // The columns left over must be done for these four rows here, as the closing loop
            // only visits rows after the last block.
            for (; column < columns; ++column)
                for (std::size_t r = row; r < row + 4; ++r)
                    out[column * out_pitch + r] = in[r * in_pitch + column];
        }
    }
#else
    (void)path;
#endif
    for (; row < rows; ++row)
        for (std::size_t column = 0; column < columns; ++column)
            out[column * out_pitch + row] = in[row * in_pitch + column];
}

#if defined(__SSE2__)
// blend_over (spectrum_layers.h) with the three channels of an opaque pixel in one register: the
// same products, sum, clamp and rounding for each channel, so the same bytes.
void blend_over_sse2(PackedRgba& pixel, Rgb colour, float alpha) {
    // Weights of 0 or less and 1 or more, and pixels that are not opaque, go to blend_over, so the
    // code below may take an opaque result for granted.
    if (alpha <= 0.0f || alpha >= 1.0f || (pixel >> 24) != 0xFF) {
        blend_over(pixel, colour, alpha);
        return;
    }
    const __m128i zero = _mm_setzero_si128();
    // Widens the four bytes to four floats, red in the lowest lane. The alpha lane is computed
    // along with the rest, but the final OR with 0xFF overrides it.
    const auto channels = [&](PackedRgba packed) {
        const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(packed));
        return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
    };
    const PackedRgba over = colour.r | PackedRgba{colour.g} << 8 | PackedRgba{colour.b} << 16;
    const __m128 mixed = _mm_add_ps(_mm_mul_ps(channels(over), _mm_set1_ps(alpha)),
                                    _mm_mul_ps(channels(pixel), _mm_set1_ps(1.0f - alpha)));
    // Adding 0.5 and truncating rounds to nearest: 255 over 10 at 0.25 is 63.75 + 7.5 = 71.25,
    // which becomes 71. The values lie within 0 to 255, so the saturating packs below change none
    // of them.
    const __m128i rounded =
        _mm_cvttps_epi32(_mm_add_ps(_mm_min_ps(mixed, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
    const __m128i words = _mm_packs_epi32(rounded, zero);
    pixel = static_cast<PackedRgba>(_mm_cvtsi128_si32(_mm_packus_epi16(words, zero))) |
            PackedRgba{0xFF} << 24;
}
#endif

// The blend of the path asked for.
void blend_by(SpectrumPainter::Path path, PackedRgba& pixel, Rgb colour, float alpha) {
#if defined(__SSE2__)
    if (path == SpectrumPainter::Path::sse2) {
        blend_over_sse2(pixel, colour, alpha);
        return;
    }
#else
    (void)path;
#endif
    blend_over(pixel, colour, alpha);
}

// One column's fill at its whole weight over two pixel values, kept: result = under blended.
struct KeptBlends {
    // result[i] is always the blend of under[i]. This holds from the constructor on, so no slot
    // has to be marked empty.
    PackedRgba under[2];
    PackedRgba result[2];
    // The slot the next miss replaces. Hits leave it alone, so it names the slot filled longer
    // ago, not the one used longer ago.
    int older = 0;

    SpectrumPainter::Path path;

    KeptBlends(PackedRgba first_under, const ColumnBand& fill, SpectrumPainter::Path path)
        : path(path) {
        // Both slots start with the same value, so the first miss can replace slot 0 while the
        // starting value stays in slot 1.
        under[0] = under[1] = result[0] = result[1] = first_under;
        blend_by(path, result[0], fill.colour, fill.full_weight);
        result[1] = result[0];
    }

    // `fill` must be the band given to the constructor, or kept results would belong to another
    // colour or weight. Starting from A, the pixels A, B, A, C blend only B and C anew: B takes
    // slot 0, A is found in slot 1, then C replaces it.
    PackedRgba over(PackedRgba pixel, const ColumnBand& fill) {
        if (pixel == under[0]) return result[0];
        if (pixel == under[1]) return result[1];
        under[older] = pixel;
        blend_by(path, pixel, fill.colour, fill.full_weight);
        result[older] = pixel;
        older ^= 1;
        return pixel;
    }
};

} // namespace

void SpectrumPainter::make_background(const SpectrumScene& scene) {
    if (background_made_ && background_scene_ == scene) return;
    std::vector<PackedRgba> rows;
    paint_plot_background(scene, rows);
    const auto width = static_cast<std::size_t>(std::max(scene.width, 0));
    const auto height = static_cast<std::size_t>(std::max(scene.height, 0));
    std::vector<PackedRgba> columns(rows.size());
    // With `height` as the output pitch, column x is the run that starts at x * height.
    turn(rows.data(), height, width, width, columns.data(), height, Path::plain);
    // Most columns are alike (the plain background crossed by the three horizontal lines): each
    // different one is kept once, so that a sweep reads some ten kilobytes of them, which stay
    // in the processor's caches, instead of a whole picture that other work has pushed out.
    background_columns_.clear();
    column_kinds_.assign(width, 0);
    std::map<std::vector<PackedRgba>, std::size_t> kinds;
    for (std::size_t x = 0; x < width; ++x) {
        const auto from = columns.begin() + static_cast<std::ptrdiff_t>(x * height);
        std::vector<PackedRgba> column(from, from + static_cast<std::ptrdiff_t>(height));
        // kinds.size() is read before the insertion, so new columns are numbered 0, 1, 2 in order
        // of appearance. That is also their order in background_columns_, so kind k starts at k *
        // height.
        const auto [kind, made] = kinds.try_emplace(std::move(column), kinds.size());
        if (made)
            background_columns_.insert(background_columns_.end(), kind->first.begin(),
                                       kind->first.end());
        column_kinds_[x] = kind->second;
    }
    background_scene_ = scene;
    background_made_ = true;
}

// `out` must hold a copy of `background` on entry: edge rows are blended in place, full-weight
// rows are computed from `background`, and rows outside both bands are left as they are.
void SpectrumPainter::paint_column(const PlotColumn& column, const PackedRgba* background,
                                   PackedRgba* out, Path path) const {
    const ColumnBand& fill = column.fill;
    if (fill.first_row <= fill.last_row) {
        // Primed with the second row where there is one, since the first may be a partial edge
        // blended separately; the minimum keeps the index inside the band.
        KeptBlends kept(background[std::min(fill.first_row + 1, fill.last_row)], fill, path);
        int y = fill.first_row;
        if (fill.first_weight != fill.full_weight) {
            blend_by(path, out[y], fill.colour, fill.first_weight);
            ++y;
        }
        // A last row of differing weight is left for the closing loop. For rows 10 to 20 with
        // partial ends, row 10 is blended above, 11 to 19 at full weight and 20 by weight_at. A
        // one-row band never enters the full-weight loops, and if its row was blended above, y is
        // already past the end.
        const int last_full =
            fill.last_weight != fill.full_weight || fill.last_row == fill.first_row
                ? fill.last_row - 1
                : fill.last_row;
#if defined(__SSE2__)
        if (path == Path::sse2) {
            for (; y + 3 <= last_full; y += 4) {
                const __m128i pixels =
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(background + y));
                const __m128i first =
                    _mm_cmpeq_epi32(pixels, _mm_set1_epi32(static_cast<int>(kept.under[0])));
                const __m128i second =
                    _mm_cmpeq_epi32(pixels, _mm_set1_epi32(static_cast<int>(kept.under[1])));
                // Unless all four pixels match a kept value, they are looked up one by one. That
                // may change the kept pair, which is why the comparisons load it afresh for each
                // block.
                if (_mm_movemask_ps(_mm_castsi128_ps(_mm_or_si128(first, second))) != 0xF) {
                    for (int k = y; k < y + 4; ++k)
                        out[k] = kept.over(background[k], fill);
                    continue;
                }
                // Pixels equal to the first kept value take its result, the others the second's.
                // If both slots hold the same value the results agree, so the preference does not
                // matter.
                const __m128i result = _mm_or_si128(
                    _mm_and_si128(first, _mm_set1_epi32(static_cast<int>(kept.result[0]))),
                    _mm_andnot_si128(first, _mm_set1_epi32(static_cast<int>(kept.result[1]))));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + y), result);
            }
        }
#endif
        for (; y <= last_full; ++y)
            out[y] = kept.over(background[y], fill);
        for (; y <= fill.last_row; ++y)
            blend_by(path, out[y], fill.colour, fill.weight_at(y));
    }
    // Drawn after the fill and blended into `out`, so partial line edges mix with the filled
    // colour and not the bare background.
    const ColumnBand& line = column.line;
    const PackedRgba opaque_line = line.colour.r | PackedRgba{line.colour.g} << 8 |
                                   PackedRgba{line.colour.b} << 16 | PackedRgba{0xFF} << 24;
    for (int y = line.first_row; y <= line.last_row; ++y) {
        const float weight = line.weight_at(y);
        if (weight >= 1.0f)
            out[y] = opaque_line; // blend_over at a whole weight
        else
            blend_by(path, out[y], line.colour, weight);
    }
}

void SpectrumPainter::paint(const SpectrumScene& scene, const ScopeLineData& line,
                            std::vector<PackedRgba>& pixels, Path path) {
    make_background(scene);
    const auto width = static_cast<std::size_t>(std::max(scene.width, 0));
    const auto height = static_cast<std::size_t>(std::max(scene.height, 0));
    // Old contents may remain after the resize; they need no clearing, because the batches below
    // overwrite every pixel.
    pixels.resize(width * height);
    if (pixels.empty()) return;
    plot_columns(scene, line, columns_);
    // A few columns at a time, painted where they stay in the processor's nearest cache, then
    // turned into their place among the rows.
    constexpr std::size_t columns_at_once = 16;
    painted_.resize(columns_at_once * height);
    for (std::size_t first = 0; first < width; first += columns_at_once) {
        // The last batch may be smaller: a width of 1003 leaves 1003 - 992 = 11 columns.
        const std::size_t count = std::min(columns_at_once, width - first);
        for (std::size_t x = 0; x < count; ++x) {
            const PackedRgba* background =
                background_columns_.data() + column_kinds_[first + x] * height;
            PackedRgba* out = painted_.data() + x * height;
            std::memcpy(out, background, height * sizeof(PackedRgba));
            paint_column(columns_[first + x], background, out, path);
        }
        // Each painted column is a row of the input here. With first = 16, the pixel at x = 3, y =
        // 5 goes from painted_[3 * height + 5] to pixels[5 * width + 19].
        turn(painted_.data(), count, height, height, pixels.data() + first, width, path);
    }
}

} // namespace kovarel
