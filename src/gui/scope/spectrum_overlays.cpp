#include "gui/scope/spectrum_overlays.h"

#include <algorithm>
#include <chrono>

#include "gui/app/console_actions.h"
#include "gui/scope/scope_state.h"
#include "gui/scope/scope_tuning.h"
#include "gui/station/station_lists.h"
#include "gui/station/station_state.h"
#include "gui/station/station_tuning.h"

namespace kovarel {

namespace {

bool inside(const FrequencyWindow& window, std::uint64_t hz) {
    return hz >= window.lowest && hz <= window.highest;
}

std::int64_t utc_now(const ConsoleActions& console) {
    const auto& clock = console.services().utc_seconds;
    return clock ? std::max<std::int64_t>(clock(), 0) : 0;
}

} // namespace

FrequencyWindow displayed_span(std::uint64_t centre_hz, std::uint32_t span_hz) {
    return window_around(centre_hz, span_hz / 2);
}

IaruRegion band_plan_region(const WaterfallSettings& settings) {
    return iaru_region_from_number(settings.band_plan_region);
}

void overlay_settings_changed(ScopeState& scope, ConsoleActions& console) {
    scope.overlays.asked.reset();
    console.save_all_settings();
}

bool follow_span_schedule(ScopeState& scope, const StationState& station,
                          const ConsoleActions& console, ViewportHost& host) {
    SpectrumOverlayState& overlays = scope.overlays;
    const auto& store = console.services().store;
    if (!scope.settings.show_eibi || !store) return false;
    if (!overlays.query)
        overlays.query =
            std::make_unique<SpanScheduleQuery>(store->eibi_window_reader(), host.redraw_handle());
    const RadioStatus& radio = console.radio_status();
    const FrequencyWindow span = displayed_span(radio.frequency_hz, radio.scope_span_hz);
    // The schedule may have changed under an unchanged span (a download or a CSV import ends
    // with a refresh of the station lists).
    if (overlays.asked != span || overlays.refreshes_seen != station.lists_refreshes) {
        overlays.asked = span;
        overlays.refreshes_seen = station.lists_refreshes;
        overlays.query->ask(span);
    }
    bool changed = false;
    if (auto answer = overlays.query->take()) {
        overlays.schedule = std::move(*answer);
        changed = true;
    }
    if (console.services().utc_seconds) {
        const std::int64_t seconds = utc_now(console);
        if (seconds / 60 != overlays.minute_asked) {
            overlays.minute_asked = seconds / 60;
            host.request_redraw_after(std::chrono::seconds(60 - seconds % 60));
        }
    }
    return changed;
}

std::vector<SpectrumMarker> spectrum_markers(const ScopeState& scope, const StationState& station,
                                             const ConsoleActions& console,
                                             std::span<const SpotOnPlot> spots) {
    const RadioStatus& radio = console.radio_status();
    const FrequencyWindow span = displayed_span(radio.frequency_hz, radio.scope_span_hz);
    std::vector<SpectrumMarker> markers;
    const auto by_frequency = [](auto first, auto last) {
        std::stable_sort(first, last, [](const SpectrumMarker& a, const SpectrumMarker& b) {
            return a.hz < b.hz;
        });
    };

    if (scope.settings.show_memories) {
        for (std::size_t i = 0; i < station.memories.size(); ++i) {
            const MemoryRecord& memory = station.memories[i];
            if (inside(span, memory.frequency))
                markers.push_back({memory.frequency, memory.name, MarkerKind::Memory, i, 1.0f});
        }
        by_frequency(markers.begin(), markers.end());
    }

    // Spots come newest first from their list; their order is their priority.
    for (std::size_t i = 0; i < spots.size(); ++i) {
        const SpotOnPlot& spot = spots[i];
        if (inside(span, spot.hz))
            markers.push_back({spot.hz, spot.call, MarkerKind::Spot, i,
                               1.0f - 0.7f * std::clamp(spot.age, 0.0f, 1.0f)});
    }

    const SpanSchedule& schedule = scope.overlays.schedule;
    if (scope.settings.show_eibi && scope.overlays.asked == schedule.window) {
        const UtcClockTime now = utc_clock_time(utc_now(console));
        const std::size_t first = markers.size();
        for (std::size_t i = 0; i < schedule.entries.size(); ++i) {
            const EibiEntry& entry = schedule.entries[i];
            if (!inside(span, entry.frequency) || !is_on_air(entry.time, now.hour, now.minute))
                continue;
            const bool listed =
                std::any_of(markers.begin() + static_cast<std::ptrdiff_t>(first), markers.end(),
                            [&](const SpectrumMarker& m) {
                                return m.hz == entry.frequency && m.label == entry.station;
                            });
            if (!listed)
                markers.push_back({entry.frequency, entry.station, MarkerKind::Broadcast, i, 1.0f});
        }
    }
    return markers;
}

std::string marker_tooltip(const SpectrumMarker& marker, std::uint32_t span_hz) {
    return marker.label + " — " + cursor_text(marker.hz, span_hz);
}

std::string hidden_markers_tooltip(std::span<const SpectrumMarker> markers,
                                   const HiddenCount& count, std::uint32_t span_hz) {
    std::string text;
    for (const std::size_t i : count.markers) {
        if (i >= markers.size()) continue;
        if (!text.empty()) text += '\n';
        text += marker_tooltip(markers[i], span_hz);
    }
    return text;
}

void tune_to_marker(StationState& station, ConsoleActions& console, IaruRegion region,
                    const SpectrumMarker& marker) {
    switch (marker.kind) {
    case MarkerKind::Memory:
        if (marker.source < station.memories.size()) {
            const MemoryRecord memory = station.memories[marker.source]; // the list may reload
            recall_memory(station, console, memory);
        }
        return;
    case MarkerKind::Broadcast:
        tune_to(station, console, marker.hz, OperatingMode::Am);
        return;
    case MarkerKind::Spot:
        tune_to_spot(station, console, region, marker.hz);
        return;
    }
}

} // namespace kovarel
