#include "gui/scope/spectrum_overlays.h"

#include <algorithm>
#include <chrono>

#include "gui/app/console_app.h"
#include "gui/station/station_lists.h"
#include "gui/station/station_tuning.h"

namespace kovarel {

namespace {

bool inside(const FrequencyWindow& window, std::uint64_t hz) {
    return hz >= window.lowest && hz <= window.highest;
}

std::int64_t utc_now(const ConsoleApp& app) {
    const auto& clock = app.services().utc_seconds;
    return clock ? std::max<std::int64_t>(clock(), 0) : 0;
}

} // namespace

FrequencyWindow displayed_span(std::uint64_t centre_hz, std::uint32_t span_hz) {
    return window_around(centre_hz, span_hz / 2);
}

IaruRegion band_plan_region(const ConsoleApp& app) {
    return iaru_region_from_number(app.scope.settings.band_plan_region);
}

void overlay_settings_changed(ConsoleApp& app) {
    app.scope.overlays.asked.reset();
    app.save_all_settings();
}

bool follow_span_schedule(ConsoleApp& app, ViewportHost& host) {
    SpectrumOverlayState& overlays = app.scope.overlays;
    if (!app.scope.settings.show_eibi || !app.services().store) return false;
    if (!overlays.query)
        overlays.query = std::make_unique<SpanScheduleQuery>(
            app.services().store->eibi_window_reader(), host.redraw_handle());
    const FrequencyWindow span = displayed_span(app.radio.frequency_hz, app.radio.scope_span_hz);
    // The schedule may have changed under an unchanged span (a download or a CSV import ends
    // with a refresh of the station lists).
    if (overlays.asked != span || overlays.refreshes_seen != app.station.lists_refreshes) {
        overlays.asked = span;
        overlays.refreshes_seen = app.station.lists_refreshes;
        overlays.query->ask(span);
    }
    bool changed = false;
    if (auto answer = overlays.query->take()) {
        overlays.schedule = std::move(*answer);
        changed = true;
    }
    if (app.services().utc_seconds) {
        const std::int64_t seconds = utc_now(app);
        if (seconds / 60 != overlays.minute_asked) {
            overlays.minute_asked = seconds / 60;
            host.request_redraw_after(std::chrono::seconds(60 - seconds % 60));
        }
    }
    return changed;
}

std::vector<SpectrumMarker> spectrum_markers(const ConsoleApp& app,
                                             std::span<const SpotOnPlot> spots) {
    const FrequencyWindow span = displayed_span(app.radio.frequency_hz, app.radio.scope_span_hz);
    std::vector<SpectrumMarker> markers;
    const auto by_frequency = [](auto first, auto last) {
        std::stable_sort(first, last, [](const SpectrumMarker& a, const SpectrumMarker& b) {
            return a.hz < b.hz;
        });
    };

    if (app.scope.settings.show_memories) {
        for (std::size_t i = 0; i < app.memories.size(); ++i) {
            const MemoryRecord& memory = app.memories[i];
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

    const SpanSchedule& schedule = app.scope.overlays.schedule;
    if (app.scope.settings.show_eibi && app.scope.overlays.asked == schedule.window) {
        const UtcClockTime now = utc_clock_time(utc_now(app));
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

void tune_to_spot(ConsoleApp& app, std::uint64_t hz) {
    const SpotMode spot = mode_for_spot(band_plan_region(app), hz);
    app.radio.data_mode = spot.data;
    app.radio.active_vfo().data_mode = spot.data;
    tune_to(app, hz, spot.mode);
}

void tune_to_marker(ConsoleApp& app, const SpectrumMarker& marker) {
    switch (marker.kind) {
    case MarkerKind::Memory:
        if (marker.source < app.memories.size()) {
            const MemoryRecord memory = app.memories[marker.source]; // the list may be reloaded
            recall_memory(app, memory);
        }
        return;
    case MarkerKind::Broadcast:
        tune_to(app, marker.hz, OperatingMode::Am);
        return;
    case MarkerKind::Spot:
        tune_to_spot(app, marker.hz);
        return;
    }
}

} // namespace kovarel
