#pragma once
// Where the names of the stations inside the span go on the spectrum plot's top edge. Every
// marker in the span gets its tick; labels go in the order given (the caller's priority) on one
// row, centred on their tick or else just left or right of it, and a label that would still
// overlap one already placed, or the cursor's frequency text, is left out and counted in a "+N"
// at the row's right end (its left end when the cursor text stands there).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kovarel {

enum class MarkerKind : std::uint8_t { Broadcast, Memory, Spot };

struct SpectrumMarker {
    std::uint64_t hz = 0;
    std::string label;
    MarkerKind kind = MarkerKind::Memory;
    std::size_t source = 0; // the row of its list (memories, span schedule, spots)
    float opacity = 1.0f;   // spots fade with age
    friend bool operator==(const SpectrumMarker&, const SpectrumMarker&) = default;
};

// A rectangle in the plot's coordinates (points), right and bottom excluded.
struct MarkerBox {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    bool overlaps(const MarkerBox& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
    bool contains(float x, float y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }
    friend bool operator==(const MarkerBox&, const MarkerBox&) = default;
};

struct MarkerArea {
    float left = 0.0f;           // the plot's left edge
    float width = 0.0f;          // the plot's width
    float top = 0.0f;            // the plot's top edge
    std::uint64_t lowest_hz = 0; // the span's edges, both shown
    std::uint64_t highest_hz = 0;
    float label_height = 12.0f;
    float padding = 2.0f; // either side of a label's text
    float gap = 3.0f;     // at least this much between two labels
};

using TextWidth = std::function<float(std::string_view)>;

struct PlacedMarker {
    std::size_t marker = 0; // index into the markers given
    float x = 0.0f;         // the tick's place
    std::optional<MarkerBox> label;
    friend bool operator==(const PlacedMarker&, const PlacedMarker&) = default;
};

struct MarkerLayout {
    std::vector<PlacedMarker> placed; // every marker inside the span, in the order given
    std::size_t hidden = 0;           // labels left out
    std::optional<MarkerBox> more;    // where "+N" goes while some are hidden
    std::string more_text;            // "+N"
    friend bool operator==(const MarkerLayout&, const MarkerLayout&) = default;
};

MarkerLayout lay_out_markers(std::span<const SpectrumMarker> markers, const MarkerArea& area,
                             std::optional<MarkerBox> cursor_text, const TextWidth& text_width);

// The marker a click at (x, y) picks: a label holding the point, else the nearest tick within
// `reach` points of x while y lies on the label row; none elsewhere.
std::optional<std::size_t> marker_at(const MarkerLayout& layout, const MarkerArea& area, float x,
                                     float y, float reach = 4.0f);

} // namespace kovarel
