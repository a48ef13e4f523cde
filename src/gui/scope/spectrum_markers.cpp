#include "gui/scope/spectrum_markers.h"

#include <algorithm>
#include <cmath>

namespace kovarel {

namespace {

float x_of(const MarkerArea& area, std::uint64_t hz) {
    const double span = static_cast<double>(area.highest_hz - area.lowest_hz);
    const double at = span > 0.0 ? static_cast<double>(hz - area.lowest_hz) / span : 0.5;
    return area.left + area.width * static_cast<float>(at);
}

// Where a label may stand against its tick, in the order tried: centred on it, then ending at
// it, then starting at it (a label beside the cursor text, or beside a neighbour, still shows).
enum class LabelAnchor { Centred, EndingAtTick, StartingAtTick };
constexpr LabelAnchor anchors_tried[] = {LabelAnchor::Centred, LabelAnchor::EndingAtTick,
                                         LabelAnchor::StartingAtTick};

// The label against its tick, slid back inside the plot at the span's edges.
MarkerBox label_box(const MarkerArea& area, float x, float text_width, LabelAnchor anchor) {
    const float width = std::min(text_width + 2.0f * area.padding, area.width);
    const float right_edge = area.left + area.width;
    const float wanted = anchor == LabelAnchor::Centred        ? x - width / 2.0f
                         : anchor == LabelAnchor::EndingAtTick ? x - width
                                                               : x;
    const float left = std::clamp(wanted, area.left, right_edge - width);
    return {left, area.top, left + width, area.top + area.label_height};
}

MarkerBox widened(MarkerBox box, float gap) {
    return {box.left - gap, box.top, box.right + gap, box.bottom};
}

bool clear_of(const MarkerBox& box, const std::vector<PlacedMarker>& placed,
              const std::optional<MarkerBox>& cursor_text, float gap) {
    if (cursor_text && box.overlaps(*cursor_text)) return false;
    return std::none_of(placed.begin(), placed.end(), [&](const PlacedMarker& other) {
        return other.label && widened(box, gap).overlaps(*other.label);
    });
}

} // namespace

MarkerLayout lay_out_markers(std::span<const SpectrumMarker> markers, const MarkerArea& area,
                             std::optional<MarkerBox> cursor_text, const TextWidth& text_width) {
    MarkerLayout layout;
    if (area.width <= 0.0f || area.highest_hz < area.lowest_hz) return layout;
    for (std::size_t i = 0; i < markers.size(); ++i) {
        const SpectrumMarker& marker = markers[i];
        if (marker.hz < area.lowest_hz || marker.hz > area.highest_hz) continue;
        PlacedMarker placed{i, x_of(area, marker.hz), std::nullopt};
        const float label_width = text_width(marker.label);
        for (const LabelAnchor anchor : anchors_tried) {
            const MarkerBox box = label_box(area, placed.x, label_width, anchor);
            if (clear_of(box, layout.placed, cursor_text, area.gap)) {
                placed.label = box;
                break;
            }
        }
        if (!placed.label) ++layout.hidden;
        layout.placed.push_back(placed);
    }
    // The count takes room at one end of the row; labels it would cover join the hidden ones,
    // which may lengthen the count: repeated until nothing moves.
    while (layout.hidden > 0) {
        layout.more_text = "+" + std::to_string(layout.hidden);
        const float width =
            std::min(text_width(layout.more_text) + 2.0f * area.padding, area.width);
        MarkerBox more{area.left + area.width - width, area.top, area.left + area.width,
                       area.top + area.label_height};
        if (cursor_text && more.overlaps(*cursor_text))
            more = {area.left, area.top, area.left + width, area.top + area.label_height};
        layout.more = more;
        std::size_t covered = 0;
        for (PlacedMarker& placed : layout.placed) {
            if (placed.label && widened(*placed.label, area.gap).overlaps(more)) {
                placed.label.reset();
                ++covered;
            }
        }
        if (covered == 0) break;
        layout.hidden += covered;
    }
    return layout;
}

std::optional<std::size_t> marker_at(const MarkerLayout& layout, const MarkerArea& area, float x,
                                     float y, float reach) {
    for (const PlacedMarker& placed : layout.placed) {
        if (placed.label && placed.label->contains(x, y)) return placed.marker;
    }
    if (y < area.top || y >= area.top + area.label_height) return std::nullopt;
    std::optional<std::size_t> nearest;
    float best = reach;
    for (const PlacedMarker& placed : layout.placed) {
        const float distance = std::fabs(placed.x - x);
        if (distance <= best) {
            best = distance;
            nearest = placed.marker;
        }
    }
    return nearest;
}

} // namespace kovarel
