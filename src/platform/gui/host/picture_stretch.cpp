#include "platform/gui/host/picture_stretch.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kovarel {

// SDL steps through the source in 16.16 fixed point: the step is source / destination, the
// first destination centre lands half a step in (rounded as pixman does), less half a pixel.
std::vector<StretchTap> stretch_taps(int source, int destination) {
    std::vector<StretchTap> taps;
    if (source <= 0 || destination <= 0) return taps;
    const std::uint32_t fixed_source = static_cast<std::uint32_t>(source) << 16;
    const std::int64_t step = fixed_source / static_cast<std::uint32_t>(destination);
    const std::int64_t start = ((step * 0x8000 + 0x8000) >> 16) - 0x8000;
    taps.reserve(static_cast<std::size_t>(destination));
    for (int i = 0; i < destination; ++i) {
        const std::int64_t at = start + step * i;
        if (at < 0) {
            taps.push_back({0, 0, 0});
            continue;
        }
        const auto index = static_cast<int>(at >> 16);
        if (index > source - 2) {
            taps.push_back({source - 1, source - 1, 0});
            continue;
        }
        taps.push_back({index, index + 1, static_cast<int>((at >> 9) & 0x7F)});
    }
    return taps;
}

void filter_across(const std::uint32_t* source, std::span<const StretchTap> taps,
                   std::uint16_t* row) {
    for (const StretchTap& tap : taps) {
        std::uint8_t first[4];
        std::uint8_t second[4];
        std::memcpy(first, source + tap.first, 4);
        std::memcpy(second, source + tap.second, 4);
        const int keep = 128 - tap.weight;
        for (int c = 0; c < 4; ++c)
            row[c] = static_cast<std::uint16_t>(first[c] * keep + second[c] * tap.weight);
        row += 4;
    }
}

void blend_down(const std::uint16_t* upper, const std::uint16_t* lower, int weight, int width,
                std::uint32_t* destination) {
    const int keep = 128 - weight;
    int x = 0;
#if defined(__SSE2__)
    // Two pixels a step: each channel's pair (upper, lower) multiplied by (keep, weight) and
    // summed in one madd; every value fits a signed 16-bit lane (at most 32640 and 128).
    const __m128i weights = _mm_set1_epi32(static_cast<int>((weight << 16) | keep));
    for (; x + 2 <= width; x += 2) {
        const __m128i up = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + x * 4));
        const __m128i down = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + x * 4));
        const __m128i first =
            _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(up, down), weights), 14);
        const __m128i second =
            _mm_srli_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(up, down), weights), 14);
        const __m128i words = _mm_packs_epi32(first, second);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(destination + x),
                         _mm_packus_epi16(words, words));
    }
#endif
    for (; x < width; ++x) {
        std::uint8_t out[4];
        for (int c = 0; c < 4; ++c)
            out[c] = static_cast<std::uint8_t>(
                (upper[x * 4 + c] * keep + lower[x * 4 + c] * weight) >> 14);
        std::memcpy(destination + x, out, 4);
    }
}

} // namespace kovarel
