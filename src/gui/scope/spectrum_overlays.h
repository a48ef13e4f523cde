#pragma once
// What the spectrum plot shows over the signal besides its cursor: the band plan's segments,
// and markers for the memories, the broadcasts on the air and the DX-cluster spots inside the
// displayed span, each of which tunes the transceiver when clicked.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gui/scope/span_schedule_query.h"
#include "gui/scope/spectrum_markers.h"
#include "platform/gui/viewport_host.h"
#include "radio/frequency_window.h"
#include "radio/iaru_band_plan.h"

namespace kovarel {

class ConsoleActions;
struct ScopeState;
struct StationState;
struct WaterfallSettings;

// The schedule of the span, read on the query's thread, and what was last asked of it.
struct SpectrumOverlayState {
    std::unique_ptr<SpanScheduleQuery> query; // made at the first frame that shows the spectrum
    std::optional<FrequencyWindow> asked;     // the window of the last request
    std::uint64_t refreshes_seen = 0;         // the station lists' refresh count at that request
    SpanSchedule schedule;                    // the last answer
    std::int64_t minute_asked = -1;           // the UTC minute whose end a redraw was asked for
    bool marker_pressed = false; // the plot's press began on a marker: it does not tune the plot
};

// A DX-cluster spot as the plot shows it; `age` runs from 0 (new) to 1 (about to be dropped).
struct SpotOnPlot {
    std::uint64_t hz = 0;
    std::string call;
    float age = 0.0f;
};

// The frequencies the plot shows, both edges included.
FrequencyWindow displayed_span(std::uint64_t centre_hz, std::uint32_t span_hz);

// Once per frame while the spectrum is shown: asks the schedule of a new span on the query's
// thread, takes its answer when ready, and asks for a redraw at the end of the UTC minute while
// broadcasts are shown (who is on the air changes with the minute). True when a new answer came.
bool follow_span_schedule(ScopeState& scope, const StationState& station,
                          const ConsoleActions& console, ViewportHost& host);

// The markers inside the span in the order their labels are placed: memories, then spots
// (newest first), then the broadcasts on the air now, each kind lowest frequency first. A
// broadcast listed more than once at one frequency (several targets or languages) is one marker.
std::vector<SpectrumMarker> spectrum_markers(const ScopeState& scope, const StationState& station,
                                             const ConsoleActions& console,
                                             std::span<const SpotOnPlot> spots);

// What hovering a marker tells: its name and frequency, "name — 14.0760 MHz".
std::string marker_tooltip(const SpectrumMarker& marker, std::uint32_t span_hz);

// What hovering a "+N" tells: the markers it counts, one a line as above, lowest first.
std::string hidden_markers_tooltip(std::span<const SpectrumMarker> markers,
                                   const HiddenCount& count, std::uint32_t span_hz);

// A click on a marker: a memory is recalled (its own mode, data flag, filter, preamplifier), a
// broadcast is tuned in AM, a spot with the band plan's mode for its frequency.
void tune_to_marker(StationState& station, ConsoleActions& console, IaruRegion region,
                    const SpectrumMarker& marker);

// The region or a kind's toggle changed in the scope's settings: remembered at once, and the
// span's schedule asked again (it was not followed while broadcasts were hidden).
void overlay_settings_changed(ScopeState& scope, ConsoleActions& console);

// The region the setting names.
IaruRegion band_plan_region(const WaterfallSettings& settings);

} // namespace kovarel
