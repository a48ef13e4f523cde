#include "gui/station/station_frame.h"

#include <algorithm>
#include <chrono>

#include "gui/app/console_app.h"
#include "gui/station/eibi_download_flow.h"
#include "gui/station/station_lists.h"

namespace kovarel {

namespace {
constexpr auto spinner_period = std::chrono::milliseconds(120);
}

void step_station_windows(ConsoleApp& app, ViewportHost& host) {
    if (!app.station.redraw) app.station.redraw = host.redraw_handle();
    if (follow_eibi_download(app)) host.request_redraw();
    // The spinner turns while the download runs, between its status texts.
    if (app.station.download) host.request_redraw_after(spinner_period);
    keep_station_lists_current(app);
    if (app.desktop.window(WindowId::Right).shown && app.services().utc_seconds) {
        // Asked once per minute: the host keeps the request until it falls due.
        const std::int64_t seconds = std::max<std::int64_t>(app.services().utc_seconds(), 0);
        if (seconds / 60 != app.station.clock_minute_asked) {
            app.station.clock_minute_asked = seconds / 60;
            host.request_redraw_after(std::chrono::seconds(60 - seconds % 60));
        }
    }
}

} // namespace kovarel
