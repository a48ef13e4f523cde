#include "platform/gui/host/picture_stretch.h"

#include <cstring>

// AVX2 is built beside the baseline where the compiler can target it per function, and taken
// only where the processor reports it. Not on Windows: MinGW's GCC does not align its stack to
// the 32 bytes that AVX registers spilled there may be stored with.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(_WIN32)
#define KOVAREL_BLEND_AVX2 1
#include <immintrin.h>
#elif defined(__SSE2__)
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

namespace {

void blend_down_plain(const std::uint16_t* upper, const std::uint16_t* lower, int weight, int x,
                      int width, std::uint32_t* destination) {
    const int keep = 128 - weight;
    for (; x < width; ++x) {
        std::uint8_t out[4];
        for (int c = 0; c < 4; ++c)
            out[c] = static_cast<std::uint8_t>(
                (upper[x * 4 + c] * keep + lower[x * 4 + c] * weight) >> 14);
        std::memcpy(destination + x, out, 4);
    }
}

#if defined(__SSE2__)
// Each channel's pair (upper, lower) multiplied by (keep, weight) and summed in one madd; every
// value fits a signed 16-bit lane (at most 32640 and 128). Two pixels' channels a register.
__m128i two_pixels_down(__m128i up, __m128i down, __m128i weights) {
    const __m128i first = _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(up, down), weights), 14);
    const __m128i second =
        _mm_srli_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(up, down), weights), 14);
    return _mm_packs_epi32(first, second);
}

int blend_down_sse2(const std::uint16_t* upper, const std::uint16_t* lower, int weight, int width,
                    std::uint32_t* destination) {
    const __m128i weights = _mm_set1_epi32(static_cast<int>((weight << 16) | (128 - weight)));
    const auto load = [](const std::uint16_t* at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    };
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i low = two_pixels_down(load(upper + x * 4), load(lower + x * 4), weights);
        const __m128i high =
            two_pixels_down(load(upper + x * 4 + 8), load(lower + x * 4 + 8), weights);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + x), _mm_packus_epi16(low, high));
    }
    return x;
}
#endif

#if defined(KOVAREL_BLEND_AVX2)
// As SSE2, with 256-bit registers: the unpacks and packs work within each 128-bit half, so the
// eight pixels come out as 0-1, 4-5, 2-3, 6-7 and are put back in order with one permute.
__attribute__((target("avx2"))) inline __m256i two_by_two_down(__m256i up, __m256i down,
                                                               __m256i weights) {
    const __m256i first =
        _mm256_srli_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(up, down), weights), 14);
    const __m256i second =
        _mm256_srli_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(up, down), weights), 14);
    return _mm256_packs_epi32(first, second);
}

__attribute__((target("avx2"))) int blend_down_avx2(const std::uint16_t* upper,
                                                    const std::uint16_t* lower, int weight,
                                                    int width, std::uint32_t* destination) {
    const __m256i weights = _mm256_set1_epi32(static_cast<int>((weight << 16) | (128 - weight)));
    const auto* up = reinterpret_cast<const __m256i*>(upper);
    const auto* down = reinterpret_cast<const __m256i*>(lower);
    int x = 0;
    for (; x + 8 <= width; x += 8) { // four pixels (16 values) a register
        const __m256i low = two_by_two_down(_mm256_loadu_si256(up + x / 4),
                                            _mm256_loadu_si256(down + x / 4), weights);
        const __m256i high = two_by_two_down(_mm256_loadu_si256(up + x / 4 + 1),
                                             _mm256_loadu_si256(down + x / 4 + 1), weights);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + x),
                            _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), 0xD8));
    }
    return x;
}
#endif

} // namespace

BlendPath fastest_blend_path() {
#if defined(KOVAREL_BLEND_AVX2)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) return BlendPath::avx2;
#endif
#if defined(__SSE2__)
    return BlendPath::sse2;
#else
    return BlendPath::plain;
#endif
}

void blend_down(const std::uint16_t* upper, const std::uint16_t* lower, int weight, int width,
                std::uint32_t* destination, BlendPath path) {
    int x = 0;
#if defined(KOVAREL_BLEND_AVX2)
    if (path == BlendPath::avx2 && fastest_blend_path() == BlendPath::avx2)
        x = blend_down_avx2(upper, lower, weight, width, destination);
#endif
#if defined(__SSE2__)
    if (path != BlendPath::plain)
        x += blend_down_sse2(upper + x * 4, lower + x * 4, weight, width - x, destination + x);
#endif
    blend_down_plain(upper, lower, weight, x, width, destination);
}

} // namespace kovarel
