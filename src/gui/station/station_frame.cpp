#include "gui/station/station_frame.h"

#include <algorithm>
#include <chrono>

#include "gui/app/console_actions.h"
#include "gui/station/eibi_download_flow.h"
#include "gui/station/station_lists.h"
#include "gui/station/station_state.h"
#include "platform/gui/viewport_host.h"

namespace kovarel {

namespace {
constexpr auto spinner_period = std::chrono::milliseconds(120);
}

void step_station_windows(StationState& station, const ConsoleActions& console, bool panel_shown,
                          ViewportHost& host) {
    if (!station.redraw) station.redraw = host.redraw_handle();
    if (follow_eibi_download(station, console)) host.request_redraw();
    // The spinner turns while the download runs, between its status texts.
    if (station.download) host.request_redraw_after(spinner_period);
    keep_station_lists_current(station, console);
    if (panel_shown && console.services().utc_seconds) {
        // Asked once per minute: the host keeps the request until it falls due.
        const std::int64_t seconds = std::max<std::int64_t>(console.services().utc_seconds(), 0);
        if (seconds / 60 != station.clock_minute_asked) {
            station.clock_minute_asked = seconds / 60;
            host.request_redraw_after(std::chrono::seconds(60 - seconds % 60));
        }
    }
}

} // namespace kovarel
