#pragma once
// Where the names of the stations inside the span go on the spectrum plot's top edge. Every
// marker in the span gets its tick; labels go in the order given (the caller's priority) on up
// to three rows under the ticks, centred on their tick or else just left or right of it, on the
// first row where they overlap no label already placed and none of the plot's own texts. Only a
// label that finds no room on any row is left out; the ones left out are counted in a "+N" that
// stands beside the ticks it stands for (neighbouring ticks share one) and lists them.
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
    float top = 0.0f;            // the plot's top edge, where the ticks are
    std::uint64_t lowest_hz = 0; // the span's edges, both shown
    std::uint64_t highest_hz = 0;
    float label_height = 12.0f; // one row of labels
    int rows = 3;               // rows of labels, one under the other from the top edge
    float padding = 2.0f;       // either side of a label's text
    float gap = 3.0f;           // at least this much between two labels
};

using TextWidth = std::function<float(std::string_view)>;

struct PlacedMarker {
    std::size_t marker = 0; // index into the markers given
    float x = 0.0f;         // the tick's place
    std::optional<MarkerBox> label;
    friend bool operator==(const PlacedMarker&, const PlacedMarker&) = default;
};

// A "+N" for labels left out whose ticks are neighbours.
struct HiddenCount {
    MarkerBox box;
    std::string text;                 // "+N"
    std::vector<std::size_t> markers; // indices into the markers given, lowest tick first
    friend bool operator==(const HiddenCount&, const HiddenCount&) = default;
};

struct MarkerLayout {
    std::vector<PlacedMarker> placed; // every marker inside the span, in the order given
    std::size_t hidden = 0;           // labels left out, all of them in the counts
    std::vector<HiddenCount> counts;  // left to right
    friend bool operator==(const MarkerLayout&, const MarkerLayout&) = default;
};

// `kept_clear`: the plot's own texts that no label or count may cover.
MarkerLayout lay_out_markers(std::span<const SpectrumMarker> markers, const MarkerArea& area,
                             std::span<const MarkerBox> kept_clear, const TextWidth& text_width);

// The bottom of the lowest row of labels.
float label_rows_bottom(const MarkerArea& area);

// The marker a click at (x, y) picks: a label holding the point, else, on the first row and off
// every count, the nearest tick within `reach` points of x; none elsewhere.
std::optional<std::size_t> marker_at(const MarkerLayout& layout, const MarkerArea& area, float x,
                                     float y, float reach = 4.0f);

// The count under (x, y), as an index into the layout's counts.
std::optional<std::size_t> count_at(const MarkerLayout& layout, float x, float y);

} // namespace kovarel
