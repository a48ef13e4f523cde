#pragma once
// A spectrum line and what a painted plot of it shows besides the line.
#include <cstdint>
#include <vector>

namespace kovarel {

using ScopeLineData = std::vector<std::uint8_t>;

// What a painted spectrum plot shows besides its line: its size in pixels, the pixels per point
// (for the corner radius and the line's thickness) and where the cursor line stands.
struct SpectrumScene {
    int width = 0;
    int height = 0;
    float pixels_per_point = 1.0f;
    float cursor_fraction = 0.5f;
    friend bool operator==(const SpectrumScene&, const SpectrumScene&) = default;
};

} // namespace kovarel
