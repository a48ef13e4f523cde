#pragma once
// A picture stretched with SDL's linear stretcher's own arithmetic (the same taps, 7-bit weights,
// one rounding at the end), but in two passes: each source row across, kept at 15 bits a
// channel, then the rows down. The result is SDL's to the bit, and a row filtered across stays
// valid for as long as its source row is not written again: a waterfall that gained one line
// filters one row across, not all of them.
#include <cstdint>
#include <span>
#include <vector>

namespace kovarel {

// One destination pixel of a stretched side: the two source pixels it lies between and the
// weight of the second (0..128; the first takes the rest).
struct StretchTap {
    int first = 0;
    int second = 0;
    int weight = 0;
    friend bool operator==(const StretchTap&, const StretchTap&) = default;
};

// The taps of `destination` pixels stretched from `source` pixels (both at least 1), pixel
// centres mapped onto pixel centres; a pixel before the first source centre or past the last
// takes the edge pixel alone.
std::vector<StretchTap> stretch_taps(int source, int destination);

// Four channels a pixel, filtered across: channel * (128 - weight) + next * weight, 0..32640.
using AcrossRow = std::vector<std::uint16_t>;

// `source`'s pixels (4 bytes each, any channel order) filtered across by `taps` into `row`
// (4 values a tap).
void filter_across(const std::uint32_t* source, std::span<const StretchTap> taps,
                   std::uint16_t* row);

// How blend_down goes through a row: a pixel at a time, SSE2 four at a time (the x86-64
// baseline), AVX2 eight at a time (where the processor has it). Every path gives the same bytes.
enum class BlendPath { plain, sse2, avx2 };

// The widest path this processor runs.
BlendPath fastest_blend_path();

// One destination row: `upper` and `lower` (rows filtered across, `width` pixels) blended down
// with `weight` (0..128) of `lower`, each channel (upper * (128 - weight) + lower * weight) / 2^14,
// rounded down. A path the processor lacks falls back to the next narrower one.
void blend_down(const std::uint16_t* upper, const std::uint16_t* lower, int weight, int width,
                std::uint32_t* destination, BlendPath path = fastest_blend_path());

} // namespace kovarel
