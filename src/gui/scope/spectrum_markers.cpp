#include "gui/scope/spectrum_markers.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kovarel {

namespace {

float x_of(const MarkerArea& area, std::uint64_t hz) {
    const double span = static_cast<double>(area.highest_hz - area.lowest_hz);
    const double at = span > 0.0 ? static_cast<double>(hz - area.lowest_hz) / span : 0.5;
    return area.left + area.width * static_cast<float>(at);
}

// Where a box may stand against its ticks, in the order tried: centred on them, then ending at
// the first, then starting at the last (a label beside a neighbour or a text of the plot still
// shows on its row).
enum class Anchor { Centred, EndingAtTick, StartingAtTick };
constexpr Anchor anchors_tried[] = {Anchor::Centred, Anchor::EndingAtTick, Anchor::StartingAtTick};

// A box for `text_width` points of text against the ticks from `low_x` to `high_x` on `row`,
// slid back inside the plot at the span's edges.
MarkerBox box_at(const MarkerArea& area, float low_x, float high_x, float text_width, Anchor anchor,
                 int row) {
    const float width = std::min(text_width + 2.0f * area.padding, area.width);
    const float right_edge = area.left + area.width;
    const float wanted = anchor == Anchor::Centred        ? (low_x + high_x - width) / 2.0f
                         : anchor == Anchor::EndingAtTick ? low_x - width
                                                          : high_x;
    const float left = std::clamp(wanted, area.left, right_edge - width);
    const float top = area.top + static_cast<float>(row) * area.label_height;
    return {left, top, left + width, top + area.label_height};
}

MarkerBox widened(MarkerBox box, float gap) {
    return {box.left - gap, box.top, box.right + gap, box.bottom};
}

bool covers_any(const MarkerBox& box, std::span<const MarkerBox> others) {
    return std::any_of(others.begin(), others.end(),
                       [&](const MarkerBox& other) { return box.overlaps(other); });
}

bool covers_a_label(const MarkerBox& box, const std::vector<PlacedMarker>& placed, float gap) {
    return std::any_of(placed.begin(), placed.end(), [&](const PlacedMarker& other) {
        return other.label && widened(box, gap).overlaps(*other.label);
    });
}

bool covers_a_count(const MarkerBox& box, const std::vector<HiddenCount>& counts, float gap) {
    return std::any_of(counts.begin(), counts.end(), [&](const HiddenCount& count) {
        return widened(box, gap).overlaps(count.box);
    });
}

// What taking a box's room from the labels costs, compared as a pair, smaller cheaper: how many
// labels it covers, then how early the first of them came in the order given (the later, the
// lower its priority).
std::pair<std::size_t, std::size_t>
eviction_cost(const MarkerBox& box, const std::vector<PlacedMarker>& placed, float gap) {
    std::size_t covered = 0;
    std::size_t first = placed.size();
    for (std::size_t i = 0; i < placed.size(); ++i) {
        if (placed[i].label && widened(box, gap).overlaps(*placed[i].label)) {
            ++covered;
            first = std::min(first, i);
        }
    }
    return {covered, placed.size() - first};
}

// The labels left out, as runs of neighbouring ticks: a tick within `reach` of the previous
// one joins its run. Each run is indices into `placed`, lowest tick first.
std::vector<std::vector<std::size_t>> runs_of_hidden(const std::vector<PlacedMarker>& placed,
                                                     float reach) {
    std::vector<std::size_t> hidden;
    for (std::size_t i = 0; i < placed.size(); ++i)
        if (!placed[i].label) hidden.push_back(i);
    std::stable_sort(hidden.begin(), hidden.end(),
                     [&](std::size_t a, std::size_t b) { return placed[a].x < placed[b].x; });
    std::vector<std::vector<std::size_t>> runs;
    for (const std::size_t i : hidden) {
        if (runs.empty() || placed[i].x - placed[runs.back().back()].x > reach) runs.emplace_back();
        runs.back().push_back(i);
    }
    return runs;
}

// How far a box stands from the ticks low_x..high_x: 0 when it reaches them.
float distance_to_ticks(const MarkerBox& box, float low_x, float high_x) {
    return std::max({0.0f, box.left - high_x, low_x - box.right});
}

// Where a count for the ticks low_x..high_x may stand, in the order tried: touching its ticks
// on each row as a label would, then just past a label of any row that stands beside them, up
// to twice the count's width away, nearest first.
std::vector<MarkerBox> count_places(const MarkerArea& area, const std::vector<PlacedMarker>& placed,
                                    float low_x, float high_x, float text_width) {
    const int rows = std::max(area.rows, 1);
    std::vector<MarkerBox> places;
    for (int row = 0; row < rows; ++row)
        for (const Anchor anchor : anchors_tried)
            places.push_back(box_at(area, low_x, high_x, text_width, anchor, row));
    const float width = places.front().right - places.front().left;
    const float right_edge = area.left + area.width;
    std::vector<MarkerBox> beside;
    for (const PlacedMarker& other : placed) {
        if (!other.label) continue;
        const MarkerBox& label = *other.label;
        for (const float wanted : {label.right + area.gap, label.left - area.gap - width}) {
            const float left = std::clamp(wanted, area.left, right_edge - width);
            const MarkerBox box{left, label.top, left + width, label.bottom};
            if (distance_to_ticks(box, low_x, high_x) <= 2.0f * width) beside.push_back(box);
        }
    }
    std::stable_sort(beside.begin(), beside.end(), [&](const MarkerBox& a, const MarkerBox& b) {
        return distance_to_ticks(a, low_x, high_x) < distance_to_ticks(b, low_x, high_x);
    });
    places.insert(places.end(), beside.begin(), beside.end());
    return places;
}

} // namespace

float label_rows_bottom(const MarkerArea& area) {
    return area.top + static_cast<float>(std::max(area.rows, 1)) * area.label_height;
}

MarkerLayout lay_out_markers(std::span<const SpectrumMarker> markers, const MarkerArea& area,
                             std::span<const MarkerBox> kept_clear, const TextWidth& text_width) {
    MarkerLayout layout;
    if (area.width <= 0.0f || area.highest_hz < area.lowest_hz) return layout;
    const int rows = std::max(area.rows, 1);

    // The labels, in priority order, each on the first row with room for it.
    for (std::size_t i = 0; i < markers.size(); ++i) {
        const SpectrumMarker& marker = markers[i];
        if (marker.hz < area.lowest_hz || marker.hz > area.highest_hz) continue;
        PlacedMarker placed{i, x_of(area, marker.hz), std::nullopt};
        const float label_width = text_width(marker.label);
        for (int row = 0; row < rows && !placed.label; ++row) {
            for (const Anchor anchor : anchors_tried) {
                const MarkerBox box = box_at(area, placed.x, placed.x, label_width, anchor, row);
                if (!covers_any(box, kept_clear) && !covers_a_label(box, layout.placed, area.gap)) {
                    placed.label = box;
                    break;
                }
            }
        }
        layout.placed.push_back(placed);
    }

    // The counts, one per run of neighbouring hidden ticks. A count that finds no room beside
    // its ticks takes it from the labels it would cover, which join the hidden ones, and the
    // runs are made again; each round hides one label more, so this ends.
    for (;;) {
        layout.counts.clear();
        layout.hidden = static_cast<std::size_t>(std::count_if(
            layout.placed.begin(), layout.placed.end(), [](const auto& p) { return !p.label; }));
        if (layout.hidden == 0) break;
        const float widest = std::min(
            text_width("+" + std::to_string(layout.hidden)) + 2.0f * area.padding, area.width);
        bool evicted = false;
        for (const std::vector<std::size_t>& run :
             runs_of_hidden(layout.placed, 2.0f * (widest + area.gap))) {
            HiddenCount count;
            count.text = "+" + std::to_string(run.size());
            for (const std::size_t i : run)
                count.markers.push_back(layout.placed[i].marker);
            const float low_x = layout.placed[run.front()].x;
            const float high_x = layout.placed[run.back()].x;
            const std::vector<MarkerBox> places =
                count_places(area, layout.placed, low_x, high_x, text_width(count.text));
            const auto free_of_texts_and_counts = [&](const MarkerBox& box) {
                return !covers_any(box, kept_clear) &&
                       !covers_a_count(box, layout.counts, area.gap);
            };
            const auto room = std::find_if(places.begin(), places.end(), [&](const MarkerBox& box) {
                return free_of_texts_and_counts(box) &&
                       !covers_a_label(box, layout.placed, area.gap);
            });
            if (room != places.end()) {
                count.box = *room;
                layout.counts.push_back(std::move(count));
                continue;
            }
            // No room: of the places touching the ticks, clear of the plot's texts and the other
            // counts, the one covering the fewest labels, and of those the ones placed last (the
            // lowest in priority).
            std::optional<MarkerBox> taken;
            std::pair<std::size_t, std::size_t> taken_cost{};
            const std::size_t touching = static_cast<std::size_t>(rows) * std::size(anchors_tried);
            for (std::size_t k = 0; k < touching && k < places.size(); ++k) {
                if (!free_of_texts_and_counts(places[k])) continue;
                const auto cost = eviction_cost(places[k], layout.placed, area.gap);
                if (!taken || cost < taken_cost) {
                    taken = places[k];
                    taken_cost = cost;
                }
            }
            if (taken) {
                for (PlacedMarker& placed : layout.placed) {
                    if (placed.label && widened(*taken, area.gap).overlaps(*placed.label)) {
                        placed.label.reset();
                        evicted = true;
                    }
                }
                break;
            }
            // Every place taken by another count (or a plot narrower than its texts): the
            // nearest count counts these too.
            if (layout.counts.empty()) {
                count.box = places.front();
                layout.counts.push_back(std::move(count));
                continue;
            }
            HiddenCount& nearest = *std::min_element(
                layout.counts.begin(), layout.counts.end(), [&](const auto& a, const auto& b) {
                    return distance_to_ticks(a.box, low_x, high_x) <
                           distance_to_ticks(b.box, low_x, high_x);
                });
            nearest.markers.insert(nearest.markers.end(), count.markers.begin(),
                                   count.markers.end());
            nearest.text = "+" + std::to_string(nearest.markers.size());
        }
        if (!evicted) break;
    }
    return layout;
}

std::optional<std::size_t> marker_at(const MarkerLayout& layout, const MarkerArea& area, float x,
                                     float y, float reach) {
    for (const PlacedMarker& placed : layout.placed) {
        if (placed.label && placed.label->contains(x, y)) return placed.marker;
    }
    if (y < area.top || y >= area.top + area.label_height) return std::nullopt;
    if (count_at(layout, x, y)) return std::nullopt;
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

std::optional<std::size_t> count_at(const MarkerLayout& layout, float x, float y) {
    for (std::size_t i = 0; i < layout.counts.size(); ++i)
        if (layout.counts[i].box.contains(x, y)) return i;
    return std::nullopt;
}

} // namespace kovarel
