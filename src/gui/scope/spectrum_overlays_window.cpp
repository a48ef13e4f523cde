// The band-plan strip and the markers of the spectrum plot. What they show and where comes from
// the band plan, the marker layout and the overlays' state beside this file.
#include "gui/scope/spectrum_overlays_window.h"

#include <algorithm>
#include <string>

#include <imgui_internal.h>

#include "comm/dx_spot_list.h"
#include "gui/app/console_actions.h"
#include "gui/scope/scope_colours.h"
#include "gui/scope/scope_state.h"
#include "gui/scope/scope_tuning.h"
#include "gui/scope/scope_windows.h"
#include "gui/scope/spectrum_overlays.h"
#include "gui/station/station_state.h"
#include "gui/station/worked_before.h"
#include "gui/widgets/text_style.h"
#include "radio/iaru_band_plan.h"

namespace kovarel {

namespace {

constexpr float strip_height = 8.0f;
constexpr float label_size = 9.0f; // points
constexpr float tick_height = 4.0f;
constexpr int label_rows = 3;
constexpr float leader_opacity = 0.45f;

ImU32 colour32(ScopeColour c, float opacity = 1.0f) {
    const auto alpha = static_cast<int>(static_cast<float>(c.alpha) * opacity + 0.5f);
    return IM_COL32(c.rgb.r, c.rgb.g, c.rgb.b, alpha);
}

ScopeColour segment_colour(SegmentKind kind) {
    switch (kind) {
    case SegmentKind::Cw:
        return segment_cw;
    case SegmentKind::NarrowDigital:
        return segment_narrow_digital;
    case SegmentKind::AllModes:
        return segment_all_modes;
    case SegmentKind::Phone:
        return segment_phone;
    case SegmentKind::Beacon:
        return segment_beacon;
    case SegmentKind::Satellite:
        return segment_satellite;
    case SegmentKind::OutOfBand:
        break;
    }
    return {{0, 0, 0}, 0};
}

ScopeColour marker_colour(MarkerKind kind) {
    switch (kind) {
    case MarkerKind::Broadcast:
        return marker_broadcast;
    case MarkerKind::Memory:
        return marker_memory;
    case MarkerKind::Spot:
        return marker_spot;
    }
    return marker_memory;
}

// The x of a frequency across a span drawn over `width` points from `left`.
float x_of(std::uint64_t hz, const FrequencyWindow& span, float left, float width) {
    const double range = static_cast<double>(span.highest - span.lowest);
    if (range <= 0.0) return left + width / 2.0f;
    const double at = (static_cast<double>(hz) - static_cast<double>(span.lowest)) / range;
    return left + width * static_cast<float>(std::clamp(at, 0.0, 1.0));
}

} // namespace

void band_plan_strip(const ScopeWindow& view) {
    const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    const ImVec2 top_left = ImGui::GetCursorScreenPos();
    ImGui::InvisibleButton("##band_plan_strip", ImVec2(width, strip_height));
    ImGuiContext& g = *ImGui::GetCurrentContext(); // the item hooks of the UI tests read it
    (void)g;
    IMGUI_TEST_ENGINE_ITEM_INFO(ImGui::GetItemID(), "##band_plan_strip", 0);
    const FrequencyWindow span = displayed_span(view.console.radio_status().frequency_hz,
                                                view.console.radio_status().scope_span_hz);
    const IaruRegion region = band_plan_region(view.scope.settings);
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    for (const BandSegment& segment : segments_between(region, span.lowest, span.highest)) {
        const float from = x_of(segment.from_hz, span, top_left.x, width);
        const float to = x_of(segment.to_hz, span, top_left.x, width);
        draw.AddRectFilled(ImVec2(from, top_left.y),
                           ImVec2(std::max(to, from + 1.0f), top_left.y + strip_height),
                           colour32(segment_colour(segment.kind)));
    }
    if (!ImGui::IsItemHovered() || !ImGui::IsMousePosValid()) return;
    const float fraction = pointer_fraction(ImGui::GetIO().MousePos.x, top_left.x, width);
    const std::uint64_t hz = cursor_frequency(view.console.radio_status().frequency_hz,
                                              view.console.radio_status().scope_span_hz, fraction,
                                              view.console.link_settings().model());
    if (const auto segment = segment_at(region, hz))
        ImGui::SetTooltip("%s", segment_tooltip(*segment).c_str());
}

namespace {
// The cluster's spots, newest first, each with its age for the fading.
std::vector<SpotOnPlot> spots_on_plot(const ScopeWindow& view) {
    std::vector<SpotOnPlot> spots;
    const auto& listed = view.spots.spots();
    spots.reserve(listed.size());
    for (auto it = listed.rbegin(); it != listed.rend(); ++it)
        spots.push_back(
            {it->spot.frequency_hz,
             it->spot.dx_call + std::string(worked_mark(view.worked, it->spot.dx_call,
                                                        it->spot.frequency_hz, it->spot.comment)),
             spot_age_fraction(*it, view.console.now())});
    return spots;
}
} // namespace

bool spectrum_marker_overlay(const ScopeWindow& view, ImVec2 top_left, float width,
                             std::span<const MarkerBox> kept_clear) {
    SpectrumOverlayState& overlays = view.scope.overlays;
    const bool plot_pressed = ImGui::IsItemActivated();
    const bool plot_active = ImGui::IsItemActive();
    const std::vector<SpectrumMarker> markers =
        spectrum_markers(view.scope, view.station, view.console, spots_on_plot(view));
    if (!plot_active) overlays.marker_pressed = false;
    if (markers.empty()) return overlays.marker_pressed;

    const FrequencyWindow span = displayed_span(view.console.radio_status().frequency_hz,
                                                view.console.radio_status().scope_span_hz);
    FontScope font(view.console, FontFace::Regular, label_size);
    const float text_height = ImGui::GetTextLineHeight();
    const MarkerArea area{.left = top_left.x,
                          .width = width,
                          .top = top_left.y, // the first row starts at the edge: a tick is on it
                          .lowest_hz = span.lowest,
                          .highest_hz = span.highest,
                          .label_height = tick_height + text_height + 1.0f, // text under a tick
                          .rows = label_rows,
                          .padding = 3.0f,
                          .gap = 3.0f};
    const MarkerLayout layout =
        lay_out_markers(markers, area, kept_clear, [](std::string_view text) {
            return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x;
        });

    ImDrawList& draw = *ImGui::GetWindowDrawList();
    // A label below the first row hangs from its tick by a faint line where no label above it
    // stands in the way (a line behind a label's text would blur it).
    const auto crosses_a_label = [&](const PlacedMarker& hanging) {
        return std::any_of(layout.placed.begin(), layout.placed.end(), [&](const PlacedMarker& p) {
            return p.label && p.label->top < hanging.label->top && p.label->left <= hanging.x &&
                   hanging.x < p.label->right;
        });
    };
    for (const PlacedMarker& placed : layout.placed) {
        if (!placed.label || placed.label->top <= area.top || crosses_a_label(placed)) continue;
        const SpectrumMarker& marker = markers[placed.marker];
        draw.AddLine(ImVec2(placed.x, area.top + tick_height), ImVec2(placed.x, placed.label->top),
                     colour32(marker_colour(marker.kind), marker.opacity * leader_opacity), 1.0f);
    }
    const auto tick = [&](float x, float y, ImU32 colour) {
        draw.AddTriangleFilled(ImVec2(x - 3.0f, y), ImVec2(x + 3.0f, y), ImVec2(x, y + tick_height),
                               colour);
    };
    for (const PlacedMarker& placed : layout.placed) {
        const SpectrumMarker& marker = markers[placed.marker];
        const ImU32 colour = colour32(marker_colour(marker.kind), marker.opacity);
        if (placed.label) {
            const MarkerBox& box = *placed.label;
            draw.AddRectFilled(ImVec2(box.left, box.top), ImVec2(box.right, box.bottom),
                               colour32(marker_label_band, marker.opacity), 2.0f);
            draw.AddText(ImVec2(box.left + area.padding, box.top + tick_height), colour,
                         marker.label.c_str());
            if (box.top > area.top) tick(placed.x, box.top, colour);
        }
        // The tick last: a centred label's band does not hide it.
        tick(placed.x, area.top, colour);
    }
    for (const HiddenCount& count : layout.counts) {
        const MarkerBox& box = count.box;
        draw.AddRectFilled(ImVec2(box.left, box.top), ImVec2(box.right, box.bottom),
                           colour32(marker_label_band), 2.0f);
        draw.AddText(ImVec2(box.left + area.padding, box.top + tick_height),
                     colour32(scope_label_grey), count.text.c_str());
    }

    const ImGuiIO& io = ImGui::GetIO();
    const bool pointer = ImGui::IsMousePosValid();
    const std::optional<std::size_t> under =
        pointer ? marker_at(layout, area, io.MousePos.x, io.MousePos.y) : std::nullopt;
    const SpectrumMarker* marker_under = under ? &markers.at(*under) : nullptr;
    const std::optional<std::size_t> count_under =
        pointer ? count_at(layout, io.MousePos.x, io.MousePos.y) : std::nullopt;
    const HiddenCount* hidden_under = count_under ? &layout.counts.at(*count_under) : nullptr;
    if (ImGui::IsItemHovered()) {
        if (marker_under)
            ImGui::SetTooltip(
                "%s",
                marker_tooltip(*marker_under, view.console.radio_status().scope_span_hz).c_str());
        else if (hidden_under)
            ImGui::SetTooltip("%s",
                              hidden_markers_tooltip(markers, *hidden_under,
                                                     view.console.radio_status().scope_span_hz)
                                  .c_str());
    }
    if (plot_pressed && (marker_under || hidden_under)) overlays.marker_pressed = true;
    if (plot_pressed && marker_under)
        tune_to_marker(view.station, view.console, band_plan_region(view.scope.settings),
                       *marker_under);
    return overlays.marker_pressed;
}

} // namespace kovarel
