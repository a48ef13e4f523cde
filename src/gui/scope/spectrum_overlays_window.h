#pragma once
// The spectrum plot's overlays as drawn: the band-plan strip above the plot and the markers on
// its top edge.
#include <span>

#include <imgui.h>

#include "gui/scope/spectrum_markers.h"

namespace kovarel {

struct ScopeWindow;

// The strip, the full available width and 8 points high, coloured by segment for the span shown;
// hovering it names the segment under the pointer.
void band_plan_strip(const ScopeWindow& view);

// Lays out and draws the markers over the plot whose top-left corner and width are given,
// keeping clear of the plot's own texts. Hovering a label names its marker, hovering a "+N"
// lists the markers it counts. Called right after the plot's item: a press on a marker tunes to
// it, and the plot must not take that press (or the drag after it) as its own, nor a press on a
// "+N": true while it is so.
bool spectrum_marker_overlay(const ScopeWindow& view, ImVec2 top_left, float width,
                             std::span<const MarkerBox> kept_clear);

} // namespace kovarel
